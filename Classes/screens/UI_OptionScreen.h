#pragma once

#include "watch/UI_DialScreen.h"

// The option menu in the dial, opened over the title screen or a paused run.
class UI_OptionScreen : public UI_DialScreen {
public:
    static UI_OptionScreen* allocObject(engine::Node* sender);

    void selectorLeftButton() {}
    void selectorRightButton() {}
    // The screen that opened the menu (title or play screen), or null.
    engine::Node* getSender() const { return _sender; }

protected:
    void onExit() override;

private:
    UI_OptionScreen() = default;
    engine::Node* _sender = nullptr; // not owned: a screen of the same dial
};
