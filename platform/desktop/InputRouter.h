#pragma once

#include "engine/Input.h"

#include <functional>

namespace engine {
class Application;
}

namespace rovix::desktop {

// Where every input of the program goes first, from the window or from automation: closing ends the game,
// minimising and coming back run the background and foreground hooks, F11 and Alt+Enter switch full screen,
// watch keys press the watch buttons (WatchKeys); the rest (touches, the back key) goes to the Director,
// which delivers it at the start of the next frame.
class InputRouter {
public:
    // `toggleFullscreen` may be empty (no window). The application is not owned.
    InputRouter(engine::Application& app, std::function<void()> toggleFullscreen)
        : _app(app), _toggleFullscreen(std::move(toggleFullscreen)) {}

    void handle(const engine::InputEvent& event);
    // A key pressed and released in the same frame.
    void pressKey(engine::KeyCode key);

private:
    engine::Application& _app;
    std::function<void()> _toggleFullscreen;
};

} // namespace rovix::desktop
