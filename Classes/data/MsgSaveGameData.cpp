/*
 * Sends the player's record and, on success, confirms the exact text that was sent before telling
 * the player object the result.
 */
#include "data/MsgSaveGameData.h"

#include "data/UnconfirmedSave.h"
#include "data/User.h"

void MsgSaveGameData::sendMessage(const char* msgId, const char* sendData) {
    send(new MsgSaveGameData(), msgId, sendData);
}

void MsgSaveGameData::onAnswer(int result, const ResponseRows*) {
    if (result == RESULT_SUCCESS)
        UnconfirmedSave::confirm(getSendData());
    if (g_user)
        g_user->onSaveGameData(result);
}
