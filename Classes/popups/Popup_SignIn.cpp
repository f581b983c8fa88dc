/*
 * Asks the player to sign in and passes a yes to the host's sign-in call. The text is placed first
 * and the title above it; the two buttons drop in once finishedMove runs, and their pointers are
 * null until then. Either answer closes the popup through g_gameScene, and the result of the
 * sign-in is not awaited here.
 */
#include "popups/Popup_SignIn.h"

#include "Lib/common/UtilFunc.h"
#include "app/HostBridge.h"
#include "app/LocalizedString.h"
#include "scene/GameScene.h"

#include "engine/Label.h"
#include "engine/Sprite.h"

using namespace engine;

Popup_SignIn* Popup_SignIn::allocObject() {
    auto* popup = new Popup_SignIn();
    popup->initObject();
    return autoreleased(popup);
}

void Popup_SignIn::initObject() {
    initPopup(POPUP_SIGN_IN);
    const Size win = getContentSize();
    Label* text = makeFadingText(getLocalizedString("sign_in_desc"), 48);
    text->setPosition(win.width / 2, win.height / 2 + 100);
    addChild(text);
    // Measured from the top of the text: a label at 640 and 60 high puts the title at 760, and a
    // translation that breaks into more lines moves it further up.
    slideInTitle("google_txt_login", text->getPositionY() + text->getContentSize().height + 60);
}

void Popup_SignIn::finishedMove(Node* sender, Sprite* title) {
    // Yes starts at the landing, cancel 0.2 s after it.
    landTitle(title, {[this] { startSignInButtonAnimation(); }, [this] { startCancelButtonAnimation(); }}, 0);
}

void Popup_SignIn::startSignInButtonAnimation() {
    const Size win = getContentSize();
    // Centred 200 left of the middle, as cancel is 200 right of it: 760 and 1160 in a 1920 window.
    _signInButton = dropButton({"exitgame_btn_yes",
                                "yes",
                                {0.5f, 0.5f},
                                {win.width / 2 - 200, win.height / 2 - 100},
                                [this](Node* sender) { selectorSignInButton(sender); },
                                [this] { selectorSignInButtonAnimation0(); },
                                [this] { selectorSignInButtonAnimation1(); }});
}

void Popup_SignIn::selectorSignInButtonAnimation0() {
    _signInButton->setSelected(true);
}

void Popup_SignIn::selectorSignInButtonAnimation1() {
    _signInButton->setSelected(false);
}

void Popup_SignIn::selectorSignInButton(Node* sender) {
    // Runs before the popup is hidden and does not depend on the scene, so the sign-in is
    // requested even when there is none to close the popup.
    signInGoogle(true);
    if (GameScene* scene = g_gameScene)
        scene->hideSignInPopup();
}

void Popup_SignIn::startCancelButtonAnimation() {
    const Size win = getContentSize();
    _cancelButton = dropButton({"exitgame_btn_cancel",
                                "cancel",
                                {0.5f, 0.5f},
                                {win.width / 2 + 200, win.height / 2 - 100},
                                [this](Node* sender) { selectorCancelButton(sender); },
                                [this] { selectorCancelButtonAnimation0(); },
                                [this] { selectorCancelButtonAnimation1(); }});
}

void Popup_SignIn::selectorCancelButtonAnimation0() {
    _cancelButton->setSelected(true);
}

void Popup_SignIn::selectorCancelButtonAnimation1() {
    _cancelButton->setSelected(false);
}

void Popup_SignIn::selectorCancelButton(Node* sender) {
    // Through the scene, so it forgets this popup as it goes.
    if (GameScene* scene = g_gameScene)
        scene->hideSignInPopup();
}
