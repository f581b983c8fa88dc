/*
 * Picks the stored record out of the answer and passes it to the player object.
 */
#include "data/MsgLoadGameData.h"

#include "data/User.h"

#include <optional>

void MsgLoadGameData::sendMessage(const char* msgId, const char* sendData) {
    send(new MsgLoadGameData(), msgId, sendData);
}

void MsgLoadGameData::onAnswer(int result, const ResponseRows* data) {
    // Unset means no record could be read; an empty text can also mean that the server reported
    // none. If several rows carry game_data, the last one counts.
    std::optional<std::string> gameData;
    if (result == RESULT_SUCCESS && data) {
        for (const ResponseRow& row : *data) {
            auto found = row.find("game_data");
            if (found != row.end())
                gameData = found->second;
        }
    } else if (result == RESULT_NO_GAME_DATA) {
        gameData = std::string();
    }
    if (g_user)
        g_user->onLoadGameData(result, gameData);
}
