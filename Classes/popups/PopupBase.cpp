#include "popups/PopupBase.h"

#include "scene/GameScene.h"

#include "engine/Director.h"

void PopupBase::initPopup(int status) {
    setContentSize(engine::Director::getInstance()->getWinSize());
    if (GameScene* scene = g_gameScene) {
        _previousPopupStatus = scene->getPopupStatus();
        scene->setPopupStatus(status);
    }
}

void PopupBase::hidePopup() {
    if (GameScene* scene = g_gameScene)
        scene->setPopupStatus(_previousPopupStatus);
    removeFromParentAndCleanup(true);
}
