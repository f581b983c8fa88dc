/*
 * Builds the game's frame and swaps the title, play, option, ranking and rate screens inside it.
 * changeWatchFace must run first, as initObject makes it do: it creates _screenHost, the scaled
 * parent of those screens, and above it _bodyFrame with the time and battery strip. The show and
 * hide methods then add and remove children of _screenHost and keep the matching pointers in step.
 * The scene's status decides whether a screen may open and which screen it gets as its sender.
 */
#include "UI_Watch.h"

#include "Config.h"
#include "GameApp.h"
#include "GameScene.h"
#include "Option.h"
#include "UI_BatteryScreen.h"
#include "UI_OptionScreen.h"
#include "UI_PlayScreen.h"
#include "UI_RankingScreen.h"
#include "UI_RateScreen.h"
#include "UI_TimeScreen.h"
#include "UI_TitleScreen.h"

#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"

using namespace engine;

UI_Watch* UI_Watch::allocObject() {
    auto* watch = new UI_Watch();
    watch->initObject();
    return autoreleased(watch);
}

bool UI_Watch::initObject() {
    const Size win = Director::getInstance()->getWinSize();
    setContentSize(win);
    setAnchorPoint({0, 0});
    setPosition(0, 0);
    Sprite* background = Sprite::create(std::string("BigImage/BaseBG") + "/" + "bg_big.jpg");
    background->setAnchorPoint({0.5f, 0.5f});
    background->setPosition(win.width / 2, win.height / 2);
    // An image without a size would mean dividing by zero. The two axes scale separately, so the
    // picture fills the window even if that stretches it.
    const Size size = background->getContentSize();
    if (size.width > 0 && size.height > 0)
        background->setScale(win.width / size.width, win.height / size.height);
    addChild(background);
    changeWatchFace();
    return true;
}

// Base data is loaded on entering the scene, not in initObject, so it happens again each time the
// node enters.
void UI_Watch::onEnter() {
    Node::onEnter();
    if (g_gameScene)
        g_gameScene->loadBaseData();
}

// Can be called again at any time: it drops the old body with everything in it, builds a new one
// and ends on the title screen.
void UI_Watch::changeWatchFace() {
    const Size win = Director::getInstance()->getWinSize();
    if (_bodyLayer) {
        _bodyLayer->removeFromParentAndCleanup(true);
        // These screens went away with the body layer, so their pointers must not survive it. The
        // title screen and the other parts get new values below.
        _optionScreen = nullptr;
        _playScreen = nullptr;
        _rankingScreen = nullptr;
        _rateScreen = nullptr;
        // Works only after the removal, since textures still held by the old screens would count
        // as used.
        TextureCache::getInstance()->removeUnusedTextures();
    }
    _bodyLayer = Layer::create();
    _bodyLayer->setAnchorPoint({0, 0});
    addChild(_bodyLayer);
    // A 1920 x 1080 window is wide and gives 1080 / 1280 = 0.84375; a 1920 x 1440 window is 4:3
    // and gives 1920 / 1920 = 1.
    _watchScale = isWideScreen(win.width, win.height) ? win.height / 1280 : win.width / 1920;
    const float s = _watchScale;

    _bodyFrame = Sprite::create();
    _bodyFrame->setContentSize(win);
    _bodyFrame->setAnchorPoint({0, 0});
    _creakScreen = Sprite::create();
    _creakScreen->setVisible(false);
    _bodyFrame->addChild(_creakScreen);
    _middleWidth = win.width;

    _screenHost = Sprite::create();
    _titleScreen = UI_TitleScreen::allocObject(_middleWidth);
    const Size dial = _titleScreen->getContentSize();
    _titleScreen->setAnchorPoint({0, 0});
    _titleScreen->setPosition(0, 0);
    _screenHost->addChild(_titleScreen);
    _screenHost->setScale(s);
    _screenHost->setContentSize({dial.width * s, dial.height * s});
    // Centres the dial and lifts it by 110 scaled units: with a window 1280 high, s = 1 and a dial
    // 1000 high, y is 640 - 500 + 110 = 250.
    _screenHostY = win.height / 2 - dial.height * s / 2 + 110 * s;
    _screenHost->setAnchorPoint({0, 0});
    _screenHost->setPosition((win.width - dial.width * s) / 2, _screenHostY);
    _bodyLayer->addChild(_screenHost);
    // Added after _screenHost, so the frame and _creakScreen inside it draw above the screens.
    _bodyLayer->addChild(_bodyFrame);

    _bottomStrip = Node::create();
    _bottomStrip->setContentSize({1260, 120});
    _bottomStrip->setAnchorPoint({0, 0});
    // The strip itself is not scaled, only the gap of 40 is. In a window 1920 wide its x is (1920
    // - 1260) / 2 = 330.
    _bottomStrip->setPosition((win.width - 1260) / 2, _screenHostY - 120 - 40 * s);
    _timeScreen = UI_TimeScreen::allocObject();
    _bottomStrip->addChild(_timeScreen);
    _batteryScreen = UI_BatteryScreen::allocObject();
    _bottomStrip->addChild(_batteryScreen);
    _bodyFrame->addChild(_bottomStrip);
    _bodyLayer->setContentSize(win);
    _bodyLayer->setPosition(0, 0);
}

void UI_Watch::reflashUsedItem() {}

void UI_Watch::startGame(Node* sender) {
    if (_titleScreen) {
        _titleScreen->removeFromParentAndCleanup(true);
        _titleScreen = nullptr;
    }
    // The title screen is gone by now; changeWatchFace is what makes a new one.
    _playScreen = UI_PlayScreen::allocObject(this);
    _screenHost->addChild(_playScreen);
}

void UI_Watch::showOptionScreen() {
    GameScene* scene = g_gameScene;
    if (!scene || scene->getUiStatus() == UI_STATUS_SPLASH)
        return;
    Node* sender = nullptr;
    Vec2 position(0, 0);
    if (scene->getUiStatus() == UI_STATUS_TITLE) {
        sender = _titleScreen;
        if (_titleScreen)
            position = _titleScreen->getPosition();
    } else if (scene->getUiStatus() == UI_STATUS_PLAY) {
        sender = _playScreen;
        // The game is paused before the option screen covers it, and hideOptionScreen does not
        // resume it.
        scene->pauseGame();
    }
    _optionScreen = UI_OptionScreen::allocObject(sender);
    _optionScreen->setAnchorPoint({0, 0});
    _optionScreen->setPosition(position);
    _screenHost->addChild(_optionScreen);
}

void UI_Watch::hideOptionScreen() {
    if (!_optionScreen)
        return;
    UI_OptionScreen* screen = _optionScreen;
    // The field is cleared before the removal, so code that runs during it finds no option screen
    // and a nested call returns at once.
    _optionScreen = nullptr;
    screen->removeFromParentAndCleanup(true);
}

void UI_Watch::showRankingScreen() {
    if (_playScreen) {
        _playScreen->removeFromParentAndCleanup(true);
        _playScreen = nullptr;
    }
    // The figures come from g_config and g_option, not from the play screen that was just removed;
    // each falls back to 0 when its source is null.
    const float distance = g_config ? g_config->getDistance() : 0;
    const float speed = g_config ? g_config->getCurrentSpeed() : 0;
    const int mode = g_option ? g_option->getMode() : 0;
    _rankingScreen = UI_RankingScreen::allocObject(this, distance, speed, mode, false);
    _rankingScreen->setAnchorPoint({0, 0});
    _rankingScreen->setPosition(0, 0);
    _screenHost->addChild(_rankingScreen);
}

void UI_Watch::showRateScreen() {
    GameScene* scene = g_gameScene;
    if (!scene || scene->getUiStatus() == UI_STATUS_SPLASH)
        return;
    Node* sender = nullptr;
    Vec2 position(0, 0);
    // Outside the title status the sender stays null and the screen sits at the origin. Unlike
    // showOptionScreen, this does not pause a running game.
    if (scene->getUiStatus() == UI_STATUS_TITLE && _titleScreen) {
        sender = _titleScreen;
        position = _titleScreen->getPosition();
    }
    _rateScreen = UI_RateScreen::allocObject(sender);
    _rateScreen->setAnchorPoint({0, 0});
    _rateScreen->setPosition(position);
    _screenHost->addChild(_rateScreen);
}

void UI_Watch::hideRateScreen() {
    if (!_rateScreen)
        return;
    UI_RateScreen* screen = _rateScreen;
    _rateScreen = nullptr;
    screen->removeFromParentAndCleanup(true);
}

// changeWatchFace creates this sprite hidden, so rebuilding the face also ends a shown crack
// state.
void UI_Watch::showCreakScreen() {
    if (_creakScreen)
        _creakScreen->setVisible(true);
}

void UI_Watch::hideCreakScreen() {
    if (_creakScreen)
        _creakScreen->setVisible(false);
}

bool UI_Watch::isCreakScreenShown() const {
    return _creakScreen && _creakScreen->isVisible();
}
