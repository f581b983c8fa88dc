/*
 * Builds a menu whose items fire on touch-down, then follows that touch until it ends. The
 * factories all end in createWithArray; addChild and removeChild log a child of the wrong type but
 * still pass it on. The base class's touch-began handling picks the item and this class activates
 * it, while later touch events are accepted only in the TrackingTouch state. _selectedItem and
 * _state are shared with the base menu, and stopTracking resets both.
 */
#include "Extensions/ExMenu.h"

#include "engine/Log.h"
#include "engine/MenuItem.h"

using namespace engine;

ExMenu* ExMenu::create() {
    return createWithArray({});
}

ExMenu* ExMenu::createWithItem(MenuItem* item) {
    return createWithArray({item});
}

ExMenu* ExMenu::createWithArray(const std::vector<MenuItem*>& items) {
    auto* menu = new ExMenu();
    menu->initWithItems({});
    menu->setCascadeOpacityEnabled(true);
    int z = 0;
    for (MenuItem* item : items) {
        // A null entry ends the list: {a, null, b} adds only a, at z 0.
        if (!item)
            break;
        menu->addChild(item, z++);
    }
    return autoreleased(menu);
}

void ExMenu::addChild(Node* child, int localZOrder) {
    if (child && !dynamic_cast<MenuItem*>(child))
        log("[ExMenu addChild] -- only menu items belong in a menu");
    Menu::addChild(child, localZOrder);
}

void ExMenu::removeChild(Node* child, bool cleanup) {
    if (child && !dynamic_cast<MenuItem*>(child))
        log("[ExMenu removeChild] -- only menu items belong in a menu");
    // Cleared before the child goes, so that later touch events do not reach a removed item.
    if (child && child == _selectedItem)
        _selectedItem = nullptr;
    Menu::removeChild(child, cleanup);
}

bool ExMenu::onTouchBegan(Touch* touch, Event* event) {
    // The standard container claims the touch and shows the pressed look; here the item acts at once.
    if (!Menu::onTouchBegan(touch, event))
        return false;
    RefPtr<ExMenu> self = this; // the handler may remove the button and with it this container
    // Held locally, because a handler that removes the item makes removeChild clear _selectedItem
    // while activate is still running.
    RefPtr<MenuItem> item = _selectedItem;
    item->activate();
    return true;
}

void ExMenu::onTouchMoved(Touch* touch, Event* event) {
    if (_state != State::TrackingTouch) {
        log("[ExMenu ccTouchMoved] -- invalid state");
        return;
    }
    Menu::onTouchMoved(touch, event);
}

void ExMenu::onTouchEnded(Touch* touch, Event* event) {
    if (_state != State::TrackingTouch) {
        log("[ExMenu ccTouchEnded] -- invalid state");
        return;
    }
    stopTracking();
}

void ExMenu::onTouchCancelled(Touch* touch, Event* event) {
    if (_state != State::TrackingTouch) {
        log("[ExMenu ccTouchCancelled] -- invalid state");
        return;
    }
    stopTracking();
}

void ExMenu::stopTracking() {
    // Null when the item was removed during the touch.
    if (_selectedItem)
        _selectedItem->unselected();
    _selectedItem = nullptr;
    _state = State::Waiting;
}
