/*
 * Provides window-sized container nodes that can listen to the keyboard, and a variant that draws
 * itself as one filled rectangle. The create functions allocate, run the matching init and return
 * an autoreleased node. The coloured variant keeps its alpha as node opacity, so the value that
 * reaches draw() already includes the fading of its ancestors.
 */
#include "engine/Layer.h"

#include "engine/Director.h"
#include "engine/EventDispatcher.h"

#include <algorithm>
#include <cmath>

namespace engine {

Layer* Layer::create() {
    auto* layer = new Layer();
    layer->init();
    return autoreleased(layer);
}

Layer::~Layer() {
    // The listener's callbacks hold a raw this, so it must be gone from the dispatcher before the
    // layer is.
    setKeyboardEnabled(false);
}

bool Layer::init() {
    // The position now places the bottom-left corner, while the centre anchor set next remains the
    // fixed point for scaling.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

void Layer::setKeyboardEnabled(bool enabled) {
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    if (!enabled) {
        if (_keyboardListener)
            dispatcher->removeEventListener(_keyboardListener);
        _keyboardListener = nullptr;
        return;
    }
    // Enabling twice keeps the first listener, so a key press is not reported twice.
    if (_keyboardListener)
        return;
    _keyboardListener = EventListenerKeyboard::create();
    _keyboardListener->onKeyPressed = [this](KeyCode key, Event* event) { onKeyPressed(key, event); };
    _keyboardListener->onKeyReleased = [this](KeyCode key, Event* event) { onKeyReleased(key, event); };
    dispatcher->addEventListenerWithSceneGraphPriority(_keyboardListener, this);
}

LayerColor* LayerColor::create() {
    auto* layer = new LayerColor();
    layer->init();
    return autoreleased(layer);
}

LayerColor* LayerColor::create(const Color4B& color) {
    auto* layer = new LayerColor();
    layer->initWithColor(color);
    return autoreleased(layer);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    layer->initWithColor(color, width, height);
    return autoreleased(layer);
}

bool LayerColor::init() {
    // Fully transparent, so nothing is drawn until the opacity is raised.
    return initWithColor(Color4B{0, 0, 0, 0});
}

bool LayerColor::initWithColor(const Color4B& color) {
    const Size win = Director::getInstance()->getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    Layer::init();
    // Replaces the centre anchor of Layer::init(): scaling by 2 now stretches a layer 100 wide
    // from 0..100 to 0..200, not to -50..150.
    setAnchorPoint({0, 0});
    setContentSize({width, height});
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    return true;
}

void LayerColor::draw(DrawList& list, const Transform& transform, uint8_t opacity) const {
    if (opacity == 0)
        return;
    const Size size = getContentSize();
    const Vec2 a = transform.apply({0, 0});
    const Vec2 b = transform.apply({size.width, size.height});
    DrawCommand command;
    // A negative scale swaps the corners: with scale -1 and width 100, a.x = 0 and b.x = -100
    // still give left -100 and width 100.
    command.target = Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
    command.color = {getColor().r, getColor().g, getColor().b, opacity};
    list.push_back(command);
}

} // namespace engine
