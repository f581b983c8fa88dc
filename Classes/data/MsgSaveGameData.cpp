/*
 * Numbers each save, and on success drops the matching unconfirmed document before the player
 * object hears the result.
 */
#include "data/MsgSaveGameData.h"

#include "data/SaveNumber.h"
#include "data/UnconfirmedSave.h"
#include "data/User.h"

void MsgSaveGameData::sendMessage(const char* msgId, const char* sendData) {
    auto* save = new MsgSaveGameData();
    // Set before send(), which builds the form and so reads the number through extraFormFields().
    save->_saveNumber = SaveNumber::next();
    send(save, msgId, sendData);
}

std::vector<FormField> MsgSaveGameData::extraFormFields() const {
    return {{"saveNumber", std::to_string(_saveNumber)}};
}

void MsgSaveGameData::onAnswer(int result, const ResponseRows*) {
    if (result == RESULT_SUCCESS)
        UnconfirmedSave::confirm(getSendData());
    if (g_user)
        g_user->onSaveGameData(result);
}
