/*
 * Builds the question about leaving the game and routes its answers. The window is filled in two
 * stages: initObject places the banners and starts the title, and once the title lands
 * finishedMove hands the three button starters to landTitle, so the button pointers are null until
 * their starter has run. Exit and cancel close the popup through g_gameScene and do nothing
 * without a scene. The rate button and the banners only call the store functions and leave the
 * popup open.
 */
#include "popups/Popup_ExitGame.h"

#include "Lib/common/UtilFunc.h"
#include "app/HostBridge.h"
#include "scene/GameScene.h"

#include "engine/Sprite.h"
#include "engine/TextureCache.h"

using namespace engine;

Popup_ExitGame* Popup_ExitGame::allocObject() {
    auto* popup = new Popup_ExitGame();
    popup->initObject();
    return autoreleased(popup);
}

void Popup_ExitGame::initObject() {
    // Comes first because the layout below reads the window size from getContentSize, which
    // initPopup sets up.
    initPopup(POPUP_EXIT_GAME);
    const Size win = getContentSize();
    _dialFaceBanner = addBanner("btn_promo_dialface", 0, kDialFacePackageId);
    _lcdWristBanner = addBanner("btn_promo_lcdwrist", win.width / 2, kLcdWristPackageId);
    slideInTitle("exitgame_txt_exitgame", win.height / 2 + 200);
}

// The click handler keeps the `packageId` pointer, not a copy of the text, so the string must
// outlive the banner; the class constants do.
UI_Button* Popup_ExitGame::addBanner(const char* name, float x, const char* packageId) {
    UI_Button* banner = UI_Button::allocUI_ButtonWithBigImage(
        "BigImage/banner", name,
        [this, packageId](Node* sender) { selectorGooglePlayForPackage(sender, packageId); }, "");
    // Drops the ten characters of the prefix: "btn_promo_dialface" is named "dialface". A name
    // shorter than the prefix would make substr throw.
    banner->setName(std::string(name).substr(std::string("btn_promo_").size()));
    banner->setAnchorPoint({0, 0});
    banner->setPosition(x, 0);
    const float width = banner->getContentSize().width;
    // Scales the picture to half the window: 640 wide in a 1920 window gives 960 / 640 = 1.5. A
    // width of zero keeps the scale as it is instead of dividing by it.
    if (width > 0)
        banner->setScale(getContentSize().width / 2 / width);
    addChild(banner);
    return banner;
}

void Popup_ExitGame::finishedMove(Node* sender, Sprite* title) {
    // With no first delay the exit button starts at once, cancel 0.2 s later and rate 0.4 s later.
    landTitle(title,
              {[this] { startExitButtonAnimation(); }, [this] { startCancelButtonAnimation(); },
               [this] { startRateButtonAnimation(); }},
              0);
}

void Popup_ExitGame::startExitButtonAnimation() {
    const Size win = getContentSize();
    // The three buttons stand 300 apart around the centre: 660, 960 and 1260 in a 1920 window. The
    // flash steps use _exitButton, which is set only when dropButton returns, so they must not run
    // during the call.
    _exitButton = dropButton({"exitgame_btn_exit",
                              "exit",
                              {0.5f, 0.5f},
                              {win.width / 2 - 300, win.height / 2},
                              [this](Node* sender) { selectorExitGameButton(sender); },
                              [this] { selectorExitButtonAnimation0(); },
                              [this] { selectorExitButtonAnimation1(); }});
}

void Popup_ExitGame::selectorExitButtonAnimation0() {
    _exitButton->setSelected(true);
}

void Popup_ExitGame::selectorExitButtonAnimation1() {
    _exitButton->setSelected(false);
}

void Popup_ExitGame::selectorExitGameButton(Node* sender) {
    // Held in a local because the popup may be gone once the scene has hidden it; nothing after
    // that call touches a member.
    GameScene* scene = g_gameScene;
    if (!scene)
        return;
    // Through the scene, so it forgets this popup as it goes; the status is back before the game ends.
    scene->hideExitGamePopup();
    scene->exitGame(scene);
}

void Popup_ExitGame::startCancelButtonAnimation() {
    const Size win = getContentSize();
    _cancelButton = dropButton({"exitgame_btn_cancel",
                                "cancel",
                                {0.5f, 0.5f},
                                {win.width / 2, win.height / 2},
                                [this](Node* sender) { selectorCancelButton(sender); },
                                [this] { selectorCancelButtonAnimation0(); },
                                [this] { selectorCancelButtonAnimation1(); }});
}

void Popup_ExitGame::selectorCancelButtonAnimation0() {
    _cancelButton->setSelected(true);
}

void Popup_ExitGame::selectorCancelButtonAnimation1() {
    _cancelButton->setSelected(false);
}

void Popup_ExitGame::selectorCancelButton(Node* sender) {
    if (GameScene* scene = g_gameScene)
        scene->hideExitGamePopup();
}

void Popup_ExitGame::startRateButtonAnimation() {
    const Size win = getContentSize();
    _rateButton = dropButton({"exitgame_btn_rate",
                              "rate",
                              {0.5f, 0.5f},
                              {win.width / 2 + 300, win.height / 2},
                              [this](Node* sender) { selectorRateButton(sender); },
                              [this] { selectorRateButtonAnimation0(); },
                              [this] { selectorRateButtonAnimation1(); }});
}

void Popup_ExitGame::selectorRateButtonAnimation0() {
    _rateButton->setSelected(true);
}

void Popup_ExitGame::selectorRateButtonAnimation1() {
    _rateButton->setSelected(false);
}

void Popup_ExitGame::selectorRateButton(Node* sender) {
    gotoGooglePlay();
}

void Popup_ExitGame::selectorGooglePlayForPackage(Node* sender, const char* packageId) {
    gotoGooglePlayForPackage(packageId);
}

void Popup_ExitGame::onExit() {
    // The banners go first, since a texture they still hold would count as used in the sweep at
    // the end.
    removeChildAndForget(_dialFaceBanner);
    removeChildAndForget(_lcdWristBanner);
    PopupBase::onExit();
    // Sweeps the whole cache, so other textures that nobody holds at this moment go too and must
    // be loaded again when needed.
    TextureCache::getInstance()->removeUnusedTextures();
}
