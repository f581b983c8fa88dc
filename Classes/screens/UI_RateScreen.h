#pragma once

#include "watch/UI_DialScreen.h"

// Asks the player once to rate the app.
class UI_RateScreen : public UI_DialScreen {
public:
    static UI_RateScreen* allocObject(engine::Node* sender);

    void selectorLeftButton();
    void selectorRightButton();

private:
    UI_RateScreen() = default;
    void close();
};
