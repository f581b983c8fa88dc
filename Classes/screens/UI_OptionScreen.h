#pragma once

#include "screens/Option.h"
#include "watch/UI_DialScreen.h"

#include <array>

namespace engine {
class Sprite;
}

// The option menu in the dial, opened over the title screen or a paused run. The left watch button walks
// the cursor over the rows, the right one acts on the row under it: backlight, sound level, always-on
// screen, and the mode (from the title) or the end of the run (from a run).
class UI_OptionScreen : public UI_DialScreen {
public:
    enum Row { kRowBackLight = 0, kRowSound = 1, kRowAlwaysOnLcd = 2, kRowMode = 3, kRowEndRun = 4 };

    static UI_OptionScreen* allocObject(engine::Node* sender);

    void selectorLeftButton();
    void selectorRightButton();
    // Places the cursor beside the row's picture; a row that is not on this menu is stored, not shown.
    void setMenuCursor(int row);
    int getMenuCursor() const { return _cursorRow; }
    // Shows exactly the pictures of the current settings and re-applies the backlight to every screen.
    void reflashOption();
    void reflashSideLineSpeed();
    // The screen that opened the menu (title or play screen), or null.
    engine::Node* getSender() const { return _sender; }
    bool isOpenedFromRun() const;

protected:
    void onEnter() override;
    void onExit() override;

private:
    UI_OptionScreen() = default;
    void initObject(engine::Node* sender);
    // The rows of this menu: from a run the end-of-run row at the bottom, from the title the mode row.
    void buildRows();
    // Adds a hidden row picture at (x, y), named by its frame.
    engine::Sprite* addRowPicture(const char* frame, float x, float y);
    void buildModeRow(float x, float y);
    void buildCursor();
    void buildTitle();
    void stepSoundValue();
    void endRun();
    engine::Sprite* rowReference(int row) const;

    engine::Node* _sender = nullptr; // not owned: a screen of the same dial
    // Every picture below is a plain reference to a child of this screen.
    engine::Node* _roadLayer = nullptr;
    engine::Sprite* _backLightOn = nullptr;
    engine::Sprite* _backLightOff = nullptr;
    engine::Sprite* _alwaysOn = nullptr;
    engine::Sprite* _alwaysOff = nullptr;
    // Sound levels 1..5 show option_sound_0..4; level 0 the "none" picture.
    std::array<engine::Sprite*, 5> _soundLevels{};
    engine::Sprite* _soundNone = nullptr;
    std::array<engine::Sprite*, Option::kModeCount> _modes{};
    std::array<engine::Sprite*, Option::kModeCount> _levelBoxes{};
    engine::Sprite* _exit = nullptr;
    engine::Sprite* _cursor = nullptr;
    int _cursorRow = 0;
};
