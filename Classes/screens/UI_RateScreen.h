#pragma once

#include "watch/UI_DialScreen.h"

namespace engine {
class Sprite;
}

// Asks the player once to rate the app: the rate-this-app item above the no-thanks item. The left watch
// button moves the cursor, the right one answers; either answer is kept ("KEY_RATE") and hands the dial
// back to the title's attract cycle.
class UI_RateScreen : public UI_DialScreen {
public:
    enum Item { kItemRate = 0, kItemNoThanks = 1 };

    static UI_RateScreen* allocObject(engine::Node* sender);

    void selectorLeftButton();
    void selectorRightButton();
    void setMenuCursor(int item);
    int getMenuCursor() const { return _cursorItem; }
    void reflashSideLineSpeed();

protected:
    void onEnter() override;
    void onExit() override;

private:
    UI_RateScreen() = default;
    void initObject(engine::Node* sender);

    engine::Node* _sender = nullptr; // not owned: the title screen of the same dial
    // Plain references to children: the menu lies in the road layer.
    engine::Node* _roadLayer = nullptr;
    engine::Sprite* _rate = nullptr;
    engine::Sprite* _noThanks = nullptr;
    engine::Sprite* _cursor = nullptr;
    int _cursorItem = kItemRate;
};
