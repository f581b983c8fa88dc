#pragma once

#include "engine/Input.h"

#include <map>
#include <vector>

union SDL_Event;
struct _SDL_GameController;

namespace rovix::desktop {

// The game controllers plugged in, and the keys their buttons stand for: the d-pad or the left stick left and
// right are the Left and Right arrow keys (the watch's left and right buttons), A is the Select key (the left
// button on the menus: start, the cursor), X is O (options), Y is I (the item shop), B is the back key. The
// key events then take the route of every key (InputRouter, WatchKeys). Controllers are opened when SDL
// reports them, at start or when plugged in later, and closed when they are pulled out.
//
//     Gamepads gamepads;
//     window.setEventHook([&gamepads](const SDL_Event& event, std::vector<engine::InputEvent>& events) {
//         gamepads.translate(event, events);
//     });
class Gamepads {
public:
    // A stick pushed past this part of its travel (of 32767) presses its direction; it releases the direction
    // once back under kReleaseTravel, so a stick held near the edge does not press again and again.
    static constexpr int kPressTravel = 16384;
    static constexpr int kReleaseTravel = 8192;

    // Starts SDL's controller support and opens the controllers already plugged in; without controller
    // support (one log line) there are none.
    Gamepads();
    // Closes the controllers and ends SDL's controller support.
    ~Gamepads();
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;

    // Turns a controller event into key events (none for a button without a role); false for an event that is
    // no controller's.
    bool translate(const SDL_Event& event, std::vector<engine::InputEvent>& events);
    int connectedCount() const { return static_cast<int>(_pads.size()); }

private:
    struct Pad {
        _SDL_GameController* controller = nullptr; // owned
        int stick = 0; // where the left stick presses: -1 left, 0 nowhere, 1 right
    };

    void open(int deviceIndex);
    void close(int instanceId);
    // Whether the controller is open and still plugged in.
    bool isAttached(int instanceId) const;
    void moveStick(Pad& pad, int value, std::vector<engine::InputEvent>& events);

    std::map<int, Pad> _pads; // by SDL's joystick instance id
    bool _started = false;
};

} // namespace rovix::desktop
