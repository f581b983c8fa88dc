#include "screens/UI_TitleScreen.h"

#include "scene/GameScene.h"

UI_TitleScreen* UI_TitleScreen::allocObject(float middleWidth) {
    auto* screen = new UI_TitleScreen();
    screen->initDialScreen();
    screen->_middleWidth = middleWidth;
    if (g_gameScene)
        g_gameScene->setUiStatus(UI_STATUS_TITLE);
    return engine::autoreleased(screen);
}

void UI_TitleScreen::submitReaderBoradAll() {
    if (g_gameScene)
        g_gameScene->submitReaderBoradAll();
}

void UI_TitleScreen::checkRate(GameScene* scene) {}
