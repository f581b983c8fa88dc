#pragma once

namespace rovix::desktop {

class InputRouter;

// Plays by itself, through the same keys a player presses: on the title it presses left to start a run, it
// answers the popups a run meets with the back key (the sign-in popup by signing in, as its button does),
// and on the result it presses left to go back to the title. Between two presses it waits
// kFramesBetweenPresses frames, so every answer has time to show.
class Autoplay {
public:
    static constexpr long kFramesBetweenPresses = 30;

    explicit Autoplay(InputRouter& input) : _input(input) {}

    // Called before each frame with the number of frames run so far.
    void beforeFrame(long frame);

private:
    InputRouter& _input;
    long _lastPress = -kFramesBetweenPresses;
};

} // namespace rovix::desktop
