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
};

// What a view reports, or what automation injects, before the Director hands it to the dispatcher.
struct InputEvent {
    enum class Type { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, KeyPressed, KeyReleased, Quit };
    Type type = Type::TouchBegan;
    Vec2 location; // design units, origin bottom left
    KeyCode key = KeyCode::None;
};

} // namespace engine
