/*
 * Wraps a game-data request in a loading popup: initObject() queues the popup on the current
 * scene, request() sends the text, and onResponse() queues its removal before handing the answer
 * to onAnswer().
 */
#include "data/MsgGameData.h"

#include "scene/GameScene.h"

#include "engine/ActionInstant.h"

using namespace engine;

void MsgGameData::send(MsgGameData* fresh, const char* msgId, const char* sendData) {
    RefPtr<MsgGameData> message = autoreleased(fresh);
    message->initObject(msgId, sendData);
    message->request();
}

void MsgGameData::initObject(const char* msgId, const char* sendData) {
    if (GameScene* scene = g_gameScene)
        scene->runAction(CallFunc::create([scene] { scene->showLoadingPopup(scene, nullptr); }));
    _msgId = msgId ? msgId : "";
    _sendData = sendData ? sendData : "";
}

void MsgGameData::request() {
    Request::requestMsg(this, _msgId.c_str(), _sendData.c_str(), extraFormFields());
}

void MsgGameData::onResponse(Request*, int result, const std::string&, const ResponseRows* data) {
    // The current scene may be another than at sending, or null; the answer is handed on either
    // way.
    if (GameScene* scene = g_gameScene)
        scene->runAction(CallFunc::create([scene] { scene->hideLoadingPopup(scene); }));
    onAnswer(result, data);
}
