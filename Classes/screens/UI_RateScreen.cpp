#include "screens/UI_RateScreen.h"

#include "scene/GameScene.h"
#include "watch/UI_Watch.h"

UI_RateScreen* UI_RateScreen::allocObject(engine::Node* sender) {
    auto* screen = new UI_RateScreen();
    screen->initDialScreen();
    if (g_gameScene)
        g_gameScene->setUiStatus(UI_STATUS_RATE);
    return engine::autoreleased(screen);
}

void UI_RateScreen::selectorLeftButton() {
    close();
}

void UI_RateScreen::selectorRightButton() {
    close();
}

void UI_RateScreen::close() {
    GameScene* scene = g_gameScene;
    if (!scene || !scene->getUiWatch())
        return;
    scene->setUiStatus(UI_STATUS_TITLE);
    scene->getUiWatch()->hideRateScreen();
}
