/*
 * Sends one load request for the player's game data and passes the answer to g_user, with the
 * loading popup up in between. sendMessage must fill the object through initObject before request
 * reads its fields; onResponse runs later, when the answer arrives.
 */
#include "MsgLoadGameData.h"

#include "GameScene.h"
#include "User.h"

#include "engine/ActionInstant.h"

#include <optional>

using namespace engine;

void MsgLoadGameData::sendMessage(const char* msgId, const char* sendData) {
    RefPtr<MsgLoadGameData> message = autoreleased(new MsgLoadGameData());
    message->initObject(msgId, sendData);
    message->request();
}

void MsgLoadGameData::initObject(const char* msgId, const char* sendData) {
    if (GameScene* scene = g_gameScene)
        scene->runAction(CallFunc::create([scene] { scene->showLoadingPopup(scene, nullptr); }));
    _msgId = msgId ? msgId : "";
    _sendData = sendData ? sendData : "";
}

void MsgLoadGameData::request() {
    Request::requestMsg(this, _msgId.c_str(), _sendData.c_str());
}

void MsgLoadGameData::onResponse(Request* request, int result, const std::string& message,
                                 const ResponseRows* data) {
    if (GameScene* scene = g_gameScene)
        scene->runAction(CallFunc::create([scene] { scene->hideLoadingPopup(scene); }));
    // Without a value, g_user learns that no data came. Result 0 takes the "game_data" column, the
    // last row that has it winning, and result 2 gives a present but empty text.
    std::optional<std::string> gameData;
    if (result == 0 && data) {
        for (const ResponseRow& row : *data) {
            auto found = row.find("game_data");
            if (found != row.end())
                gameData = found->second;
        }
    } else if (result == 2) {
        gameData = std::string();
    }
    if (g_user)
        g_user->onLoadGameData(result, gameData);
}
