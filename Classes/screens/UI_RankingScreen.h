#pragma once

#include "watch/UI_DialScreen.h"

// The five longest runs; after a run it is the result screen.
class UI_RankingScreen : public UI_DialScreen {
public:
    static UI_RankingScreen* allocObject(engine::Node* sender, float distance, float speed, int mode,
                                         bool openedByTitle);

private:
    UI_RankingScreen() = default;
};
