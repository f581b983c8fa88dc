#pragma once

#include "engine/Layer.h"

#include <vector>

namespace engine {

class EventListenerTouchOneByOne;
class MenuItem;
class Touch;

// The standard container of menu items: a touch that begins on an enabled, visible item claims it (and is
// swallowed); the item under the touch is shown selected while the touch moves; the item is activated when
// the touch is released over it. Like other layers it ignores its anchor: items are placed in its space.
class Menu : public Layer {
public:
    static Menu* create();
    static Menu* createWithItems(const std::vector<MenuItem*>& items);

    void addItem(MenuItem* item);
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);

    void onEnter() override;
    void onExit() override;

protected:
    enum class State { Waiting, TrackingTouch };

    Menu() = default;
    ~Menu() override;
    bool initWithItems(const std::vector<MenuItem*>& items);
    // The enabled, visible item under the touch, the one drawn on top first; null when none.
    MenuItem* getItemForTouch(Touch* touch) const;

    State _state = State::Waiting;
    MenuItem* _selectedItem = nullptr; // a child
    bool _enabled = true;

private:
    EventListenerTouchOneByOne* _touchListener = nullptr; // retained by the dispatcher while registered
};

} // namespace engine
