#pragma once

// Sends the game-data messages: "getLoadGameData" and "saveGameData". Any other id does nothing.
class MsgManager {
public:
    static void sendMessage(const char* msgId, const char* sendData);
};
