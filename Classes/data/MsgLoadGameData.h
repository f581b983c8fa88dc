#pragma once

#include "data/MsgGameData.h"

// "getLoadGameData": the player's stored record, handed to the player object.
class MsgLoadGameData : public MsgGameData {
public:
    static void sendMessage(const char* msgId, const char* sendData);
    const char* getAnsweredMsgId() const override { return "getLoadGameData"; }

private:
    MsgLoadGameData() = default;
    void onAnswer(int result, const ResponseRows* data) override;
};
