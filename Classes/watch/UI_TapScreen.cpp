/*
 * Blocks touches by claiming them in a swallowing listener, and optionally turns a finished tap
 * into one handler call. The listener is registered at creation, dropped when the layer leaves the
 * scene and registered again when it returns; the listener pointer tells whether it is registered.
 */
#include "watch/UI_TapScreen.h"

#include "engine/ActionInstant.h"
#include "engine/Director.h"
#include "engine/EventDispatcher.h"

using namespace engine;

UI_TapScreen* UI_TapScreen::allocObject(Node* target, NodeHandler handler) {
    auto* screen = new UI_TapScreen();
    screen->initObject(target, std::move(handler));
    return autoreleased(screen);
}

bool UI_TapScreen::initObject(Node* target, NodeHandler handler) {
    Layer::init();
    addTouchEventListner();
    _handler = std::move(handler);
    _target = target;
    setContentSize(Director::getInstance()->getWinSize());
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

void UI_TapScreen::showTranslucency() {
    if (_translucentLayer) {
        _translucentLayer->setVisible(true);
        return;
    }
    const Size win = Director::getInstance()->getWinSize();
    _translucentLayer = LayerColor::create({0, 0, 0, 180}, win.width, win.height);
    addChild(_translucentLayer);
}

void UI_TapScreen::hideTranslucency() {
    if (_translucentLayer)
        _translucentLayer->setVisible(false);
}

void UI_TapScreen::addTouchEventListner() {
    // Creation and the first onEnter both come through here; the check keeps it at one listener.
    if (_touchListener)
        return;
    _touchListener = EventListenerTouchOneByOne::createFor(this);
    _touchListener->setSwallowTouches(true);
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(_touchListener,
                                                                                          this);
}

void UI_TapScreen::removeTouchEventListner() {
    if (!_touchListener)
        return;
    Director::getInstance()->getEventDispatcher()->removeEventListener(_touchListener);
    // The dispatcher held the listener, so the pointer must not be kept after the removal.
    _touchListener = nullptr;
}

bool UI_TapScreen::onTouchBegan(Touch* touch, Event* event) {
    // Claiming the touch is what makes the listener swallow it, and it brings the matching
    // onTouchEnded here.
    return true;
}

void UI_TapScreen::onTouchEnded(Touch* touch, Event* event) {
    // Without a handler the layer stays and goes on blocking.
    if (!_handler)
        return;
    RefPtr<UI_TapScreen> self = this; // removing itself below may drop the last reference
    NodeHandler handler = _handler;
    Node* target = _target;
    // The action gets its own copy of the handler, as this layer and its member may be gone when
    // it runs. Without a target there is no node to run an action on, so the call is made
    // directly.
    if (target)
        target->runAction(CallFunc::create([handler, target] { handler(target); }));
    else
        handler(nullptr);
    removeFromParentAndCleanup(true);
}

void UI_TapScreen::onEnter() {
    Layer::onEnter();
    addTouchEventListner(); // back in the scene after a removal
}

void UI_TapScreen::onExit() {
    removeTouchEventListner();
    Layer::onExit();
}
