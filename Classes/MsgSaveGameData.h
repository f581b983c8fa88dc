#pragma once

#include "Request.h"

#include "engine/Ref.h"

#include <string>

// One "saveGameData" exchange with the game server; its request keeps it alive until the answer.
class MsgSaveGameData : public engine::Ref {
public:
    static void sendMessage(const char* msgId, const char* sendData);

    void initObject(const char* msgId, const char* sendData);
    void request();
    void onResponse(Request* request, int result, const std::string& message, const ResponseRows* data);

    const std::string& getMsgId() const { return _msgId; }
    const std::string& getSendData() const { return _sendData; }

private:
    MsgSaveGameData() = default;

    std::string _msgId;
    std::string _sendData;
};
