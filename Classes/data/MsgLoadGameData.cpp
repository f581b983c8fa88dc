/*
 * Turns the answer to a load into an optional record for the player object: no value when the load
 * failed or no row had "game_data", an empty text for RESULT_NO_GAME_DATA.
 */
#include "data/MsgLoadGameData.h"

#include "data/User.h"

#include <nlohmann/json.hpp>

#include <optional>

void MsgLoadGameData::sendMessage(const char* msgId, const char* sendData) {
    send(new MsgLoadGameData(), msgId, sendData);
}

void MsgLoadGameData::onAnswer(int result, const ResponseRows* data) {
    std::optional<std::string> gameData;
    if (result == RESULT_SUCCESS && data) {
        // The last row that has the member wins.
        for (const ResponseRow& row : *data) {
            auto found = row.find("game_data");
            if (found != row.end())
                gameData = found->second;
        }
    } else if (result == RESULT_NO_GAME_DATA) {
        gameData = std::string();
    }
    // The player the load was asked for, as its request named them.
    const nlohmann::json request = nlohmann::json::parse(getSendData(), nullptr, false);
    // Text that does not parse gives a discarded value instead of an exception, so the id is then
    // empty.
    const std::string playerId =
        request.is_object() && request.value("playerId", nlohmann::json()).is_string()
            ? request["playerId"].get<std::string>()
            : std::string();
    if (g_user)
        g_user->onLoadGameData(result, gameData, playerId);
}
