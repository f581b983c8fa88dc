#pragma once

class GameScene;
class UI_Button;
class UI_PlayScreen;

namespace rovix::desktop {

class InputRouter;

// Plays by itself, through the same keys and touches a player uses: on the title it presses left to start a
// run; it answers the popups a run meets as a player would, tapping the sign-in popup's and the continue
// popup's yes button once it has dropped in, and closing the others (notices too) with the back key; on the
// result it presses left to go back to the title. Between two such presses it waits
// kFramesBetweenPresses frames, so every answer has time to show; it presses nothing before the catalog is
// in or while the game is busy (GameScene::isBusy). During a run it steers after every traffic tick, at
// once, to a lane whose bottom cell will be free when the cars next move.
class Autoplay {
public:
    static constexpr long kFramesBetweenPresses = 30;

    explicit Autoplay(InputRouter& input) : _input(input) {}

    // Called before each frame with the number of frames run so far.
    void beforeFrame(long frame);

    // The lane to be in when the cars next move: the player's lane when its bottom cell is free, else the
    // nearest free one, preferring a lane whose second row from the bottom is free as well. Cars in the
    // bottom row never change lanes, so the bottom row seen now is the one the next move pass meets.
    static int safeLane(const UI_PlayScreen& play);

private:
    void steer(const UI_PlayScreen& play);
    // Answers the popup on top; false while its button is still dropping in (nothing pressed yet).
    bool answerPopup(const GameScene& scene);
    void tap(const UI_Button& button);

    InputRouter& _input;
    long _lastPress = -kFramesBetweenPresses;
    const UI_PlayScreen* _steeredScreen = nullptr; // compared only, never followed
    long _steeredTick = -1;
};

} // namespace rovix::desktop
