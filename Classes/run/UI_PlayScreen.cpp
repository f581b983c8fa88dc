#include "run/UI_PlayScreen.h"

#include "scene/GameScene.h"

UI_PlayScreen* UI_PlayScreen::allocObject(UI_Watch* watch) {
    auto* screen = new UI_PlayScreen();
    screen->initDialScreen();
    screen->_watch = watch;
    if (g_gameScene)
        g_gameScene->setUiStatus(UI_STATUS_PLAY);
    return engine::autoreleased(screen);
}

void UI_PlayScreen::continueGame() {
    if (g_gameScene)
        g_gameScene->setUiStatus(UI_STATUS_PLAY);
}
