#pragma once

#include "data/Request.h"

#include <string>

// One game-data exchange with the game server ("getLoadGameData" or "saveGameData"). The busy indicator
// shows from the sending until the answer; the request keeps the message alive until then.
class MsgGameData : public RequestSender {
public:
    void initObject(const char* msgId, const char* sendData);
    void request();
    void onResponse(Request* request, int result, const std::string& message,
                    const ResponseRows* data) override;

    const std::string& getMsgId() const { return _msgId; }
    const std::string& getSendData() const { return _sendData; }

protected:
    MsgGameData() = default;
    // Sends `fresh` (a new message, autoreleased here) with this id and text.
    static void send(MsgGameData* fresh, const char* msgId, const char* sendData);
    // The answer, handed on once the busy indicator is taken down.
    virtual void onAnswer(int result, const ResponseRows* data) = 0;
    // Form fields of this message beyond the ones every request carries.
    virtual std::vector<FormField> extraFormFields() const { return {}; }

private:
    std::string _msgId;
    std::string _sendData;
};
