#include "data/MsgLoadGameData.h"

#include "data/User.h"

#include <optional>

void MsgLoadGameData::sendMessage(const char* msgId, const char* sendData) {
    send(new MsgLoadGameData(), msgId, sendData);
}

void MsgLoadGameData::onAnswer(int result, const ResponseRows* data) {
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
