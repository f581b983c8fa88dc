/*
 * Sorts each input event by type and either acts on it at once or queues it with the Director. A
 * key is tried first as the full-screen key, then by WatchKeys, and reaches the Director only if
 * neither takes it. pressKey() sends its two events through handle() as well, so keys from
 * automation follow the same path as typed ones.
 */
#include "InputRouter.h"

#include "WatchKeys.h"

#include "engine/Application.h"
#include "engine/Director.h"

namespace rovix::desktop {

namespace {

bool isFullscreenKey(const engine::InputEvent& event) {
    return event.key == engine::KeyCode::F11 || (event.key == engine::KeyCode::Enter && event.alt);
}

} // namespace

void InputRouter::handle(const engine::InputEvent& event) {
    using Type = engine::InputEvent::Type;
    engine::Director* director = engine::Director::getInstance();
    switch (event.type) {
    case Type::Quit:
        director->end();
        return;
    // The hook runs only while the Director is animating, and the one for WindowShown only while
    // it is not.
    case Type::WindowHidden:
        if (director->isAnimating())
            _app.applicationDidEnterBackground();
        return;
    case Type::WindowShown:
        if (!director->isAnimating())
            _app.applicationWillEnterForeground();
        return;
    case Type::KeyPressed:
    case Type::KeyReleased:
        // A matching release is consumed without toggling, so a press and its release switch once.
        if (isFullscreenKey(event)) {
            if (event.type == Type::KeyPressed && _toggleFullscreen)
                _toggleFullscreen();
            return;
        }
        if (WatchKeys::handle(event))
            return;
        break;
    default:
        break;
    }
    director->queueEvent(event);
}

void InputRouter::pressKey(engine::KeyCode key) {
    engine::InputEvent event;
    event.key = key;
    event.type = engine::InputEvent::Type::KeyPressed;
    handle(event);
    event.type = engine::InputEvent::Type::KeyReleased;
    handle(event);
}

} // namespace rovix::desktop
