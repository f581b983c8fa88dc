#include "screens/UI_RankingScreen.h"

#include "scene/GameScene.h"

UI_RankingScreen* UI_RankingScreen::allocObject(engine::Node* sender, float distance, float speed, int mode,
                                                bool openedByTitle) {
    auto* screen = new UI_RankingScreen();
    screen->initDialScreen();
    if (!openedByTitle && g_gameScene)
        g_gameScene->setUiStatus(UI_STATUS_RESULT);
    return engine::autoreleased(screen);
}
