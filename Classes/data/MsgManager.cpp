/*
 * Picks the message class by comparing the id's text, and returns early on a null id because
 * strcmp may not be given one.
 */
#include "data/MsgManager.h"

#include "data/MsgLoadGameData.h"
#include "data/MsgSaveGameData.h"

#include <cstring>

void MsgManager::sendMessage(const char* msgId, const char* sendData) {
    if (!msgId)
        return;
    if (std::strcmp(msgId, "getLoadGameData") == 0)
        MsgLoadGameData::sendMessage(msgId, sendData);
    else if (std::strcmp(msgId, "saveGameData") == 0)
        MsgSaveGameData::sendMessage(msgId, sendData);
}
