#pragma once

#include "engine/Input.h"
#include "engine/Node.h"

namespace engine {

class Event;
class EventListenerKeyboard;

// A full-window node that ignores its anchor for positioning and can take key events.
class Layer : public Node {
public:
    static Layer* create();

    // Key events reach onKeyPressed / onKeyReleased while enabled and in the running scene.
    void setKeyboardEnabled(bool enabled);
    bool isKeyboardEnabled() const { return _keyboardListener != nullptr; }
    virtual void onKeyPressed(KeyCode key, Event* event) {}
    virtual void onKeyReleased(KeyCode key, Event* event) {}

protected:
    Layer() = default;
    ~Layer() override;
    bool init() override;

private:
    EventListenerKeyboard* _keyboardListener = nullptr; // registered with the dispatcher, which retains it
};

// A layer filled with one colour; its opacity is the colour's alpha.
class LayerColor : public Layer {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

protected:
    LayerColor() = default;
    bool initWithColor(const Color4B& color, float width, float height);
    bool initWithColor(const Color4B& color);
    bool init() override;
    void draw(DrawList& list, const Transform& transform, uint8_t opacity) const override;
};

} // namespace engine
