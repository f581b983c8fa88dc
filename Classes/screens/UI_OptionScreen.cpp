#include "screens/UI_OptionScreen.h"

#include "run/UI_PlayScreen.h"
#include "scene/GameScene.h"
#include "screens/UI_TitleScreen.h"

UI_OptionScreen* UI_OptionScreen::allocObject(engine::Node* sender) {
    auto* screen = new UI_OptionScreen();
    screen->initDialScreen();
    screen->_sender = sender;
    if (g_gameScene)
        g_gameScene->setUiStatus(UI_STATUS_OPTION);
    return engine::autoreleased(screen);
}

void UI_OptionScreen::onExit() {
    if (GameScene* scene = g_gameScene) {
        if (dynamic_cast<UI_TitleScreen*>(_sender)) {
            scene->setUiStatus(UI_STATUS_TITLE);
        } else if (dynamic_cast<UI_PlayScreen*>(_sender)) {
            scene->setUiStatus(UI_STATUS_PLAY);
            scene->resumeGame();
        }
    }
    UI_DialScreen::onExit();
}
