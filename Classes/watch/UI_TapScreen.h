#pragma once

#include "widgets/NodeHandler.h"

#include "engine/Layer.h"

namespace engine {
class EventListenerTouchOneByOne;
class LayerColor;
class Touch;
} // namespace engine

// A full-window layer that claims every touch reaching it, so nothing underneath can be touched. Popups
// put one under their own children to block the watch while they are open, usually darkened with the
// translucent layer. With a handler, the first completed tap runs it (on the target, at the next action
// step) and the tap screen removes itself.
class UI_TapScreen : public engine::Layer {
public:
    // `target`: the node the handler acts on (the popup that owns this screen); `handler` may be empty.
    static UI_TapScreen* allocObject(engine::Node* target, NodeHandler handler);

    // A black layer at alpha 180 over the window, made on first use.
    void showTranslucency();
    void hideTranslucency();
    engine::LayerColor* getTranslucentLayer() const { return _translucentLayer; }

    void addTouchEventListner();
    void removeTouchEventListner();

    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event) {}
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) {}

protected:
    void onEnter() override;
    void onExit() override;

private:
    UI_TapScreen() = default;
    bool initObject(engine::Node* target, NodeHandler handler);

    NodeHandler _handler;
    engine::Node* _target = nullptr; // not owned: the popup that holds this screen
    engine::EventListenerTouchOneByOne* _touchListener =
        nullptr;                                     // retained by the dispatcher while registered
    engine::LayerColor* _translucentLayer = nullptr; // child
};
