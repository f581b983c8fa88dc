/*
 * Sends the player's game data to the server and reports the outcome to g_user, keeping the
 * loading popup up meanwhile. The texts are copied in initObject, so the caller's buffers need not
 * outlive sendMessage.
 */
#include "MsgSaveGameData.h"

#include "GameScene.h"
#include "User.h"

#include "engine/ActionInstant.h"

using namespace engine;

void MsgSaveGameData::sendMessage(const char* msgId, const char* sendData) {
    RefPtr<MsgSaveGameData> message = autoreleased(new MsgSaveGameData());
    message->initObject(msgId, sendData);
    message->request();
}

void MsgSaveGameData::initObject(const char* msgId, const char* sendData) {
    if (GameScene* scene = g_gameScene)
        scene->runAction(CallFunc::create([scene] { scene->showLoadingPopup(scene, nullptr); }));
    _msgId = msgId ? msgId : "";
    _sendData = sendData ? sendData : "";
}

void MsgSaveGameData::request() {
    Request::requestMsg(this, _msgId.c_str(), _sendData.c_str());
}

void MsgSaveGameData::onResponse(Request* request, int result, const std::string& message,
                                 const ResponseRows* data) {
    // Queued as an action like the show in initObject, so both take the same path through the
    // scene.
    if (GameScene* scene = g_gameScene)
        scene->runAction(CallFunc::create([scene] { scene->hideLoadingPopup(scene); }));
    if (g_user)
        g_user->onSaveGameData(result);
}
