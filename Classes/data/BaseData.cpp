/*
 * Fetches the item catalog and, once it is complete, moves on to the player's record.
 * resetBaseData starts the request and a repeating check on the root layer;
 * selectorCheckAllResponsed ends that check when the catalog is there. A failed answer comes in
 * through onResponse, which shows a notice whose callback restarts the game.
 */
#include "data/BaseData.h"

#include "app/HostBridge.h"
#include "app/LocalizedString.h"
#include "data/BaseDataInappInfo.h"
#include "data/Request.h"
#include "data/User.h"
#include "scene/GameScene.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"

BaseData* g_baseData = nullptr;

using namespace engine;

BaseData* BaseData::allocBaseData() {
    // Handed out autoreleased, so a caller that keeps it has to retain it.
    return autoreleased(new BaseData());
}

BaseData::~BaseData() {
    stopCompletionCheck();
}

// The check calls back through a bare pointer to this object, so the destructor has to stop it
// too. An action without a target is not running and only needs releasing.
void BaseData::stopCompletionCheck() {
    if (!_completionCheck)
        return;
    if (_completionCheck->getTarget())
        _completionCheck->getTarget()->stopAction(_completionCheck.get());
    _completionCheck.reset();
}

void BaseData::resetBaseData() {
    GameScene* scene = g_gameScene;
    if (scene)
        scene->runAction(CallFunc::create([scene] { scene->showLoadingPopup(scene, nullptr); }));
    // Both flags are reset before the request goes out, so that an answer arriving during
    // request() is not overwritten.
    _allResponsed = false;
    _failed = false;
    _inappInfo = BaseDataInappInfo::allocObject();
    _inappInfo->request();
    // The old check has to go first, or two would run side by side.
    stopCompletionCheck();
    if (scene) {
        _completionCheck = RepeatForever::create(
            Sequence::create({DelayTime::create(1.0f),
                              CallFunc::create([this, scene] { selectorCheckAllResponsed(scene); })}));
        scene->runAction(_completionCheck.get());
    }
}

void BaseData::onResponse(int result, const std::string& msgId) {
    if (result == RESULT_SUCCESS)
        return;
    _failed = true;
    GameScene* scene = g_gameScene;
    if (!scene)
        return;
    scene->runAction(CallFunc::create([scene] { scene->hideLoadingPopup(scene); }));
    scene->showNoticePopup(getLocalizedString("error_network"),
                           [this](Node* node) { selectorRestartGame(node); });
}

void BaseData::selectorCheckAllResponsed(Node* sender) {
    _allResponsed = _inappInfo && _inappInfo->isResponsedInappInfo() && _inappInfo->isResponsed();
    if (!_allResponsed)
        return;
    if (GameScene* scene = g_gameScene)
        scene->runAction(CallFunc::create([scene] { scene->hideLoadingPopup(scene); }));
    // Keep this call alive: stopping the check releases the action that is running it.
    RefPtr<BaseData> self = this;
    stopCompletionCheck();
    if (!isLastLogin())
        return;
    // This path also ends in loading the record, through GameApp::onSignIn.
    if (!isSignInGoogle())
        signInGoogle(false);
    else if (g_user && !g_user->isLoadedGameData())
        g_user->loadData();
}

void BaseData::selectorRestartGame(Node* sender) {
    if (g_gameScene)
        g_gameScene->restartGame(sender);
}
