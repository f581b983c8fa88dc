#pragma once

#include "engine/Menu.h"

#include <vector>

namespace engine {
class MenuItem;
}

// A menu container that activates an item the moment a touch lands on it, for buttons that must act at
// once (steering, the free-life button). While the touch moves, the pressed look follows the item under
// it; lifting or cancelling the touch only takes the pressed look away and activates nothing.
//
// Like the engine's menu it fills the window and ignores its anchor; its children must be menu items.
class ExMenu : public engine::Menu {
public:
    static ExMenu* create();
    static ExMenu* createWithItem(engine::MenuItem* item);
    // The items up to the first null one; each gets its position in the list as local z order.
    static ExMenu* createWithArray(const std::vector<engine::MenuItem*>& items);
    template <class... Items> static ExMenu* create(engine::MenuItem* first, Items*... rest) {
        return createWithArray({first, rest...});
    }

    using engine::Menu::addChild;
    void addChild(engine::Node* child, int localZOrder) override;
    void removeChild(engine::Node* child, bool cleanup = true) override;

    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void onTouchCancelled(engine::Touch* touch, engine::Event* event) override;

    engine::MenuItem* getTrackedItem() const { return _selectedItem; }
    bool isTracking() const { return _state == State::TrackingTouch; }

private:
    ExMenu() = default;
    // Takes the pressed look away from the tracked item and waits for the next touch.
    void stopTracking();
};
