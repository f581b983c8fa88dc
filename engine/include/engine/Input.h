#pragma once

#include "engine/Types.h"

namespace engine {

// Key codes of the engine. The values that the game relies on are fixed: Back is 6 (the hardware back key).
enum class KeyCode : int {
    None = 0,
    Back = 6,
    Enter = 35,
    Space = 59,
    LeftArrow = 26,
    RightArrow = 27,
    UpArrow = 28,
    DownArrow = 29,
    F11 = 57,
    A = 124,
    D = 127,
    I = 132,
    O = 138,
    Other = 1000,
    Select = 1001, // the confirm button of a game controller (its A)
};

// What a view reports, or what automation injects, before the Director hands it to the dispatcher.
struct InputEvent {
    // WindowHidden / WindowShown: the window was minimised or hidden, and came back (so the program can
    // pause); they are not dispatched to listeners.
    enum class Type {
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCancelled,
        KeyPressed,
        KeyReleased,
        Quit,
        WindowHidden,
        WindowShown
    };
    Type type = Type::TouchBegan;
    Vec2 location; // design units, origin bottom left
    KeyCode key = KeyCode::None;
    bool alt = false; // an Alt key was held with the key (Alt+Enter)
};

} // namespace engine
