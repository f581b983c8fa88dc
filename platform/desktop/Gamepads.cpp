/*
 * Turns SDL's controller events into the game's key events. Every event enters through
 * translate(): added and removed events open and close entries of the map of controllers, buttons
 * go through a fixed table, and left-stick motion is compared with the direction that the
 * controller's entry remembers as pressed. The resulting presses and releases are appended to the
 * caller's list.
 */
#include "Gamepads.h"

#include "engine/Log.h"

#include <SDL.h>

#include <optional>

namespace rovix::desktop {

namespace {

std::optional<engine::KeyCode> keyOfButton(int button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return engine::KeyCode::LeftArrow;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return engine::KeyCode::RightArrow;
    case SDL_CONTROLLER_BUTTON_A:
        return engine::KeyCode::Select;
    case SDL_CONTROLLER_BUTTON_X:
        return engine::KeyCode::O;
    case SDL_CONTROLLER_BUTTON_Y:
        return engine::KeyCode::I;
    case SDL_CONTROLLER_BUTTON_B:
        return engine::KeyCode::Back;
    default:
        return std::nullopt;
    }
}

void report(std::vector<engine::InputEvent>& events, engine::KeyCode key, bool pressed) {
    engine::InputEvent event;
    event.type = pressed ? engine::InputEvent::Type::KeyPressed : engine::InputEvent::Type::KeyReleased;
    event.key = key;
    events.push_back(event);
}

engine::KeyCode keyOfStick(int side) {
    return side < 0 ? engine::KeyCode::LeftArrow : engine::KeyCode::RightArrow;
}

} // namespace

Gamepads::Gamepads() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        engine::log("gamepad: no controller support: %s", SDL_GetError());
        return;
    }
    // Set only once SDL has started, so that the destructor ends no subsystem that this object did
    // not begin.
    _started = true;
    for (int index = 0; index < SDL_NumJoysticks(); ++index)
        open(index);
}

Gamepads::~Gamepads() {
    for (auto& [id, pad] : _pads)
        SDL_GameControllerClose(pad.controller);
    _pads.clear();
    if (_started)
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Gamepads::open(int deviceIndex) {
    if (!SDL_IsGameController(deviceIndex))
        return;
    // A device index shifts as controllers come and go, and the later events name the instance id,
    // so the map is keyed by the id.
    const int id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // SDL can report as added a controller that the constructor already opened; opening it again
    // would raise SDL's reference count, which the single close would not bring back to zero.
    if (id < 0 || _pads.count(id))
        return;
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (!controller) {
        engine::log("gamepad: cannot open controller %d: %s", deviceIndex, SDL_GetError());
        return;
    }
    _pads[id].controller = controller;
    const char* name = SDL_GameControllerName(controller);
    engine::log("gamepad: %s connected", name ? name : "a controller");
}

bool Gamepads::isAttached(int instanceId) const {
    // SDL releases the buttons and centres the sticks of a controller pulled out before it reports it gone;
    // those releases are no player's, and would fire the buttons that act on release.
    const auto found = _pads.find(instanceId);
    return found != _pads.end() && SDL_GameControllerGetAttached(found->second.controller);
}

void Gamepads::close(int instanceId) {
    const auto found = _pads.find(instanceId);
    if (found == _pads.end())
        return;
    SDL_GameControllerClose(found->second.controller);
    _pads.erase(found);
    engine::log("gamepad: a controller was disconnected");
}

void Gamepads::moveStick(Pad& pad, int value, std::vector<engine::InputEvent>& events) {
    // The product measures travel in the pressed direction. With stick at -1, a value of -9000
    // gives 9000 and holds Left, while -8000 gives 8000 and releases it, as does any push to the
    // right.
    if (pad.stick != 0 && value * pad.stick < kReleaseTravel) {
        report(events, keyOfStick(pad.stick), false);
        pad.stick = 0;
    }
    // Tested after the release and not as its alternative: a jump from -20000 to 20000 releases
    // Left above and presses Right here, in the same call.
    if (pad.stick == 0 && (value >= kPressTravel || value <= -kPressTravel)) {
        pad.stick = value < 0 ? -1 : 1;
        report(events, keyOfStick(pad.stick), true);
    }
}

bool Gamepads::translate(const SDL_Event& event, std::vector<engine::InputEvent>& events) {
    switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
        open(event.cdevice.which);
        return true;
    case SDL_CONTROLLERDEVICEREMOVED:
        close(event.cdevice.which);
        return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const std::optional<engine::KeyCode> key = keyOfButton(event.cbutton.button);
        if (key && isAttached(event.cbutton.which))
            report(events, *key, event.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION:
        // The isAttached() test also guarantees that the lookup below finds an existing entry;
        // operator[] would otherwise add one with a null controller.
        if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX && isAttached(event.caxis.which))
            moveStick(_pads[event.caxis.which], event.caxis.value, events);
        return true;
    case SDL_CONTROLLERDEVICEREMAPPED:
        return true;
    default:
        return false;
    }
}

} // namespace rovix::desktop
