#pragma once

#include "data/MsgGameData.h"

// "saveGameData": stores the player's record; the player object hears whether it was kept.
class MsgSaveGameData : public MsgGameData {
public:
    static void sendMessage(const char* msgId, const char* sendData);
    const char* getAnsweredMsgId() const override { return "saveGameData"; }

private:
    MsgSaveGameData() = default;
    void onAnswer(int result, const ResponseRows* data) override;
};
