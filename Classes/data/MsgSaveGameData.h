#pragma once

#include "data/MsgGameData.h"

#include <cstdint>

// "saveGameData": stores the player's record; the player object hears whether it was kept. Each save
// carries the next save number of this device as the form field "saveNumber".
class MsgSaveGameData : public MsgGameData {
public:
    static void sendMessage(const char* msgId, const char* sendData);
    const char* getAnsweredMsgId() const override { return "saveGameData"; }

private:
    MsgSaveGameData() = default;
    void onAnswer(int result, const ResponseRows* data) override;
    std::vector<FormField> extraFormFields() const override;

    std::int64_t _saveNumber = 0; // orders this save among the device's saves on the server
};
