/*
 * Shows the settings as rows of pictures with a cursor; the left button moves the cursor and the
 * right button changes its row. All pictures of a row lie on one spot, and reflashOption makes the
 * fitting one visible. A change goes to g_option first, is saved and is then redrawn from there,
 * so the screen holds no copy of the settings. The type of the sender decides whether the last row
 * ends the run or picks the mode, and what onExit resumes.
 */
#include "screens/UI_OptionScreen.h"

#include "Lib/common/UtilFunc.h"
#include "app/GameApp.h"
#include "app/HostBridge.h"
#include "data/User.h"
#include "run/UI_PlayScreen.h"
#include "run/UI_SideLine.h"
#include "scene/GameScene.h"
#include "screens/Option.h"
#include "screens/UI_InterfaceStrip.h"
#include "screens/UI_TitleScreen.h"
#include "watch/UI_Watch.h"
#include "widgets/KmAtlas.h"

#include "engine/Sprite.h"
#include "engine/TextureCache.h"

#include <iterator>

using namespace engine;

namespace {

// The first frame belongs to sound level 1; level 0 has a picture of its own.
constexpr const char* kSoundLevelFrames[] = {"option_sound_0.png", "option_sound_1.png", "option_sound_2.png",
                                             "option_sound_3.png", "option_sound_4.png"};
constexpr const char* kModeFrames[] = {"option_mode_easy.png", "option_mode_normal.png",
                                       "option_mode_hard.png"};
static_assert(std::size(kModeFrames) == Option::kModeCount);

void showOneOf(Sprite* on, Sprite* off, bool isOn) {
    on->setVisible(isOn);
    off->setVisible(!isOn);
}

} // namespace

UI_OptionScreen* UI_OptionScreen::allocObject(Node* sender) {
    auto* screen = new UI_OptionScreen();
    screen->initObject(sender);
    return autoreleased(screen);
}

bool UI_OptionScreen::isOpenedFromRun() const {
    // A null sender gives false, so the screen then offers the mode row.
    return dynamic_cast<UI_PlayScreen*>(_sender) != nullptr;
}

void UI_OptionScreen::initObject(Node* sender) {
    // Must be set first: buildRows and reflashOption ask isOpenedFromRun, which reads it.
    _sender = sender;
    if (g_gameScene)
        g_gameScene->setUiStatus(UI_STATUS_OPTION);
    // onExit makes the sender visible again.
    if (_sender)
        _sender->setVisible(false);
    buildBackdrop(watchMiddleWidth());
    _roadLayer = addRoadLayer();
    reflashSideLineSpeed();
    // The order matters: the cursor takes its height from a row picture, and reflashOption shows
    // pictures that the build steps leave hidden. Without loaded settings the setting rows stay
    // hidden.
    buildRows();
    buildCursor();
    buildTitle();
    UI_InterfaceStrip::addMenuStripTo(this);
    reflashOption();
}

// Rows stack upward from the bottom one; each row is as tall as its first picture.
void UI_OptionScreen::buildRows() {
    const float s = g_fExScale;
    const float x = 25 * s;
    const float gap = 7 * s;
    float y = 74 * s;
    // During a run the exit picture takes the place of the mode row. The mode pictures are not
    // built then, and code that touches them has to ask isOpenedFromRun first.
    if (isOpenedFromRun()) {
        _exit = addRowPicture("option_exit_ok.png", x, y);
        // Shown here because reflashOption does not handle this picture.
        _exit->setVisible(true);
        // At scale 1 a picture 20 high puts the next row at 74 + 20 + 7 = 101.
        y += _exit->getContentSize().height + gap;
    } else {
        buildModeRow(x, y);
        y += _modes[0]->getContentSize().height + gap;
    }
    _alwaysOn = addRowPicture("option_alwaysonlcd_on.png", x, y);
    _alwaysOff = addRowPicture("option_alwaysonlcd_off.png", x, y);
    y += _alwaysOn->getContentSize().height + gap;
    for (size_t level = 0; level < _soundLevels.size(); ++level)
        _soundLevels[level] = addRowPicture(kSoundLevelFrames[level], x, y);
    _soundNone = addRowPicture("option_sound_none.png", x, y);
    y += _soundLevels[0]->getContentSize().height + gap;
    _backLightOn = addRowPicture("option_backlight_on.png", x, y);
    _backLightOff = addRowPicture("option_backlight_off.png", x, y);
}

void UI_OptionScreen::buildCursor() {
    _cursor = Sprite::createWithSpriteFrameName("option_cursor.png");
    _cursor->setName("optionCursor");
    _cursor->setAnchorPoint({0, 0});
    addChild(_cursor);
    setMenuCursor(kRowBackLight);
}

void UI_OptionScreen::buildTitle() {
    Sprite* title = Sprite::createWithSpriteFrameName("option_options.png");
    title->setName("optionTitle");
    title->setAnchorPoint({0, 0});
    title->setPosition((getContentSize().width - title->getContentSize().width) / 2, 160 * g_fExScale);
    addChild(title);
}

Sprite* UI_OptionScreen::addRowPicture(const char* frame, float x, float y) {
    Sprite* picture = Sprite::createWithSpriteFrameName(frame);
    picture->setName(frame);
    picture->setAnchorPoint({0, 0});
    picture->setPosition(x, y);
    picture->setVisible(false);
    addChild(picture);
    return picture;
}

void UI_OptionScreen::buildModeRow(float x, float y) {
    const float s = g_fExScale;
    for (size_t mode = 0; mode < _modes.size(); ++mode) {
        _modes[mode] = addRowPicture(kModeFrames[mode], x, y);
        Sprite* box = Sprite::createWithSpriteFrameName("level_box.png");
        box->setName("levelBox" + std::to_string(mode));
        box->setAnchorPoint({0, 0});
        box->setPosition(x + 136 * s, y);
        box->setVisible(false);
        // The levels are read once, while the row is built; reflashOption only switches between
        // the boxes. Without user data each shows "01".
        KmAtlas* digits = KmAtlas::allocObject(
            formatString("%02ld", g_user ? g_user->getLevel(static_cast<int>(mode)) : 1L));
        digits->setName("levelDigits");
        digits->setAnchorPoint({0, 0});
        digits->setPosition(7 * s, 2 * s);
        box->addChild(digits);
        addChild(box);
        _levelBoxes[mode] = box;
    }
}

void UI_OptionScreen::reflashSideLineSpeed() {
    UI_SideLine::addFixedStyleTo(_roadLayer, getContentSize().height);
}

// The picture that gives the cursor its height. The first one of a row is enough, since its
// alternatives share the same y.
Sprite* UI_OptionScreen::rowReference(int row) const {
    switch (row) {
    case kRowBackLight:
        return _backLightOn;
    case kRowSound:
        return _soundLevels[0];
    case kRowAlwaysOnLcd:
        return _alwaysOn;
    case kRowMode:
        return _modes[0];
    case kRowEndRun:
        return _exit;
    default:
        return nullptr;
    }
}

void UI_OptionScreen::setMenuCursor(int row) {
    _cursorRow = row;
    // A row without a picture is still remembered as the current one, but the cursor stays where
    // it was.
    if (Sprite* reference = rowReference(row))
        _cursor->setPosition(195 * g_fExScale, reference->getPositionY() + 2 * g_fExScale);
}

void UI_OptionScreen::reflashOption() {
    if (!g_option)
        return;
    showOneOf(_backLightOn, _backLightOff, g_option->isOnBackLight());
    showOneOf(_alwaysOn, _alwaysOff, g_option->isAlwaysOnLcd());
    const int sound = g_option->getSoundValue();
    // A level outside 0..5 leaves the sound pictures as they are. Level 3 shows _soundLevels[2].
    if (sound >= 0 && sound <= 5) {
        _soundNone->setVisible(sound == 0);
        for (size_t level = 0; level < _soundLevels.size(); ++level)
            _soundLevels[level]->setVisible(static_cast<int>(level) + 1 == sound);
    }
    const int mode = Option::currentMode();
    if (!isOpenedFromRun()) {
        for (int m = 0; m < Option::kModeCount; ++m) {
            _modes[static_cast<size_t>(m)]->setVisible(m == mode);
            _levelBoxes[static_cast<size_t>(m)]->setVisible(m == mode);
        }
    }
    if (g_gameScene)
        g_gameScene->reflashOtion();
}

void UI_OptionScreen::selectorLeftButton() {
    playEffect("fx_move_cursor.mp3", false);
    int next = _cursorRow + 1;
    // In a run the mode row is skipped in favour of the end-run row. The step after that one wraps
    // to the backlight only because its number lies above kRowMode, so the two constants must keep
    // that order.
    if (isOpenedFromRun() && next == kRowMode)
        next = kRowEndRun;
    else if (next > kRowMode)
        next = kRowBackLight;
    setMenuCursor(next);
}

void UI_OptionScreen::selectorRightButton() {
    playEffect("fx_select_cursor.mp3", false);
    if (!g_option)
        return;
    switch (_cursorRow) {
    case kRowBackLight:
        g_option->setBackLight(!g_option->isOnBackLight());
        // Saving before the redraw also passes the settings on to the run configuration; the other
        // rows do the same.
        g_option->saveOtion();
        reflashOption();
        break;
    case kRowSound:
        stepSoundValue();
        break;
    case kRowAlwaysOnLcd:
        g_option->setAlwaysOnLcd(!g_option->isAlwaysOnLcd());
        g_option->saveOtion();
        reflashOption();
        // The setter of g_option only keeps the flag, so the new value has to be passed on
        // separately.
        setAlwaysOnLcd(g_option->isAlwaysOnLcd());
        break;
    case kRowMode: {
        // Starts from the mode on show, not the stored one: a stored 7 shows as 1 and steps to 2.
        // After 2 comes 3, which wraps to 0.
        const int next = Option::currentMode() + 1;
        g_option->setMode(next < Option::kModeCount ? next : 0);
        g_option->saveOtion();
        reflashOption();
        break;
    }
    case kRowEndRun:
        endRun();
        break;
    default:
        break;
    }
}

// Levels walk 1 → 2 → … → 5 → 1; level 0 (no volume of its own) stays 0.
void UI_OptionScreen::stepSoundValue() {
    int value = g_option->getSoundValue();
    if (value != 0) {
        value += 1;
        if (value > 5)
            value = 1;
    }
    g_option->setSoundValue(value);
    g_option->saveOtion();
    reflashOption();
    // Level 0 is left out because its volume would be -1. The volume is set before the effect, so
    // the player hears the new level: a step from 3 to 4 plays at 0.75.
    if (value > 0) {
        setSoundAndEffectVolume(Option::volumeOfSoundValue(value));
        playEffect("fx_select_cursor.mp3", false);
    }
}

// Ends the run as a crash without continue would: the result ranking records it and the record is saved,
// so a level reached in this run is kept.
void UI_OptionScreen::endRun() {
    GameScene* scene = g_gameScene;
    UI_Watch* watch = scene ? scene->getUiWatch() : nullptr;
    // Without a watch there is no place for the ranking, so the run is left as it is.
    if (!watch)
        return;
    RefPtr<UI_OptionScreen> self = this; // the dial's reference goes with the next call
    watch->hideOptionScreen();
    watch->showRankingScreen();
    if (g_user)
        g_user->saveData(nullptr);
}

void UI_OptionScreen::onEnter() {
    // The options are shown without music, whatever the sound level; onExit starts the sender's
    // music again.
    stopBackgroundMusic();
    UI_DialScreen::onEnter();
}

void UI_OptionScreen::onExit() {
    const bool fromRun = isOpenedFromRun();
    const bool fromTitle = dynamic_cast<UI_TitleScreen*>(_sender) != nullptr;
    // The level is read on leaving, so a change made here counts: entered at 3 and left at 1, the
    // music stays off. After a sender that is neither title nor run no music is started.
    if (!g_option || g_option->getSoundValue() < 2)
        stopBackgroundMusic();
    else if (fromTitle)
        playBackgroundMusic("bgm_title.mp3", true);
    else if (fromRun)
        playBackgroundMusic("bgm_game_0.mp3", true);
    if (_sender)
        _sender->setVisible(true);
    if (GameScene* scene = g_gameScene) {
        if (fromTitle) {
            scene->setUiStatus(UI_STATUS_TITLE);
        } else if (fromRun) {
            // The play status is set before the game resumes. For a sender of another kind the
            // status is left alone.
            scene->setUiStatus(UI_STATUS_PLAY);
            scene->resumeGame();
        }
    }
    TextureCache::getInstance()->removeUnusedTextures();
    UI_DialScreen::onExit();
}
