#pragma once

#include "watch/UI_DialScreen.h"

class GameScene;

// The title screen in the dial: waits for a start. (Its attract cycle comes with the title screen's own
// work.)
class UI_TitleScreen : public UI_DialScreen {
public:
    static UI_TitleScreen* allocObject(float middleWidth);

    void submitReaderBoradAll();
    // Offers the rate screen or starts the attract cycle.
    void checkRate(GameScene* scene);
    // Restarts the attract cycle.
    void showSplash() { ++_attractStarts; }
    // How often the attract cycle was (re)started on this screen.
    int getAttractStarts() const { return _attractStarts; }

private:
    UI_TitleScreen() = default;
    float _middleWidth = 0;
    int _attractStarts = 0;
};
