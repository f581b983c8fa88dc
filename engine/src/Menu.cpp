/*
 * Lets one touch at a time pick and activate one of the menu's items. The touch listener exists
 * only between onEnter() and onExit(). onTouchBegan() claims a touch that lands on an item and
 * moves the state from Waiting to TrackingTouch; moves then shift the selection, and the end or
 * cancellation of the touch returns the state to Waiting. An item is activated only when the touch
 * ends on it.
 */
#include "engine/Menu.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"
#include "engine/MenuItem.h"
#include "engine/ScrollView.h"

#include <algorithm>

namespace engine {

Menu* Menu::create() {
    return createWithItems({});
}

Menu* Menu::createWithItems(const std::vector<MenuItem*>& items) {
    auto* menu = new Menu();
    menu->initWithItems(items);
    return autoreleased(menu);
}

Menu::~Menu() {
    if (_touchListener)
        Director::getInstance()->getEventDispatcher()->removeEventListener(_touchListener);
}

bool Menu::initWithItems(const std::vector<MenuItem*>& items) {
    Layer::init();
    const Size win = Director::getInstance()->getWinSize();
    // A layer's position is its bottom-left corner, so this moves the menu's origin to the middle:
    // in a window 800 wide, an item at x = 0 appears at 400.
    setPosition(win.width / 2, win.height / 2);
    for (MenuItem* item : items)
        addItem(item);
    return true;
}

void Menu::addItem(MenuItem* item) {
    // Null entries are skipped, so an item list may contain gaps.
    if (item)
        addChild(item);
}

void Menu::onEnter() {
    Layer::onEnter();
    if (_touchListener)
        return;
    _touchListener = EventListenerTouchOneByOne::createFor(this);
    _touchListener->setSwallowTouches(true);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener,
                                                                                          this);
}

void Menu::onExit() {
    // Leaving in the middle of a touch must undo the selection, or the menu would come back still
    // tracking and refuse new touches.
    if (_state == State::TrackingTouch) {
        if (_selectedItem)
            _selectedItem->unselected();
        _selectedItem = nullptr;
        _state = State::Waiting;
    }
    if (_touchListener) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(_touchListener);
        _touchListener = nullptr;
    }
    Layer::onExit();
}

MenuItem* Menu::getItemForTouch(Touch* touch) const {
    const Vec2 location = touch->getLocation();
    if (!isInsideScrollViews(*this, location))
        return nullptr;
    std::vector<Node*> children = sortedChildren();
    // Drawing goes from back to front, so the reversed order lets the topmost of overlapping items
    // win.
    std::reverse(children.begin(), children.end());
    for (Node* child : children) {
        auto* item = dynamic_cast<MenuItem*>(child);
        // Hidden and disabled items do not block the touch; an item beneath them can still take
        // it.
        if (!item || !item->isVisible() || !item->isEnabled())
            continue;
        // Testing in the item's own space accounts for the position and scale of the item and its
        // ancestors.
        const Vec2 local = item->convertToNodeSpace(location);
        const Size size = item->getContentSize();
        if (Rect(0, 0, size.width, size.height).containsPoint(local))
            return item;
    }
    return nullptr;
}

bool Menu::onTouchBegan(Touch* touch, Event* event) {
    // A second finger is refused while the first is being tracked.
    if (_state != State::Waiting || !isVisible() || !_enabled)
        return false;
    // A hidden ancestor hides the menu too, even if its own flag says visible.
    for (const Node* p = getParent(); p; p = p->getParent())
        if (!p->isVisible())
            return false;
    _selectedItem = getItemForTouch(touch);
    if (!_selectedItem)
        return false;
    _state = State::TrackingTouch;
    _selectedItem->selected();
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event* event) {
    if (_state != State::TrackingTouch)
        return;
    // May be null: sliding off the items clears the selection but keeps the touch, so sliding back
    // selects again.
    MenuItem* current = getItemForTouch(touch);
    if (current == _selectedItem)
        return;
    if (_selectedItem)
        _selectedItem->unselected();
    _selectedItem = current;
    if (_selectedItem)
        _selectedItem->selected();
}

void Menu::onTouchEnded(Touch* touch, Event* event) {
    if (_state != State::TrackingTouch)
        return;
    RefPtr<Menu> self = this; // the item's callback may remove this menu
    MenuItem* item = _selectedItem;
    // Reset before the callback runs: if it removes the menu, onExit() then finds no touch to
    // undo.
    _selectedItem = nullptr;
    _state = State::Waiting;
    if (item) {
        RefPtr<MenuItem> keep = item;
        item->unselected();
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch* touch, Event* event) {
    if (_state != State::TrackingTouch)
        return;
    if (_selectedItem)
        _selectedItem->unselected();
    _selectedItem = nullptr;
    _state = State::Waiting;
}

} // namespace engine
