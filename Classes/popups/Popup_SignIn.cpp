#include "popups/Popup_SignIn.h"

#include "scene/GameScene.h"

Popup_SignIn* Popup_SignIn::allocObject() {
    auto* popup = new Popup_SignIn();
    popup->initPopup(POPUP_SIGN_IN);
    return engine::autoreleased(popup);
}
