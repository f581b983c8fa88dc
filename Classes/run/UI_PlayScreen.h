#pragma once

#include "watch/UI_DialScreen.h"

class UI_Watch;

// The run in the dial. (Traffic, steering and the heads-up strip come with the run's own work.)
class UI_PlayScreen : public UI_DialScreen {
public:
    static UI_PlayScreen* allocObject(UI_Watch* watch);

    void selectorLeftButton(engine::Node* sender) {}
    void selectorRightButton(engine::Node* sender) {}
    void continueGame();

private:
    UI_PlayScreen() = default;
    UI_Watch* _watch = nullptr; // not owned: the watch holds this screen
};
