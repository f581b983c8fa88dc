#include "popups/Popup_ExitGame.h"

#include "scene/GameScene.h"

Popup_ExitGame* Popup_ExitGame::allocObject() {
    auto* popup = new Popup_ExitGame();
    popup->initPopup(POPUP_EXIT_GAME);
    return engine::autoreleased(popup);
}
