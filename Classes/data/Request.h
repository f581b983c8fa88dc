#pragma once

#include "engine/Ref.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Action;
class HttpClient;
struct HttpResponse;
} // namespace engine

// One row of an answer's "data": member name → text.
using ResponseRow = std::map<std::string, std::string>;
using ResponseRows = std::vector<ResponseRow>;
// A form field a message adds after the ones every request carries: name, value.
using FormField = std::pair<std::string, std::string>;

// Result codes handed to senders besides the server's own.
enum {
    RESULT_SUCCESS = 0,
    RESULT_NO_GAME_DATA = 2,
    RESULT_NOT_AUTHORIZED = 4,   // the server refused the token: unknown, retired or expired
    RESULT_INVALID_ANSWER = 996, // the answer was not a Base64 JSON envelope with a "resultCode"
    RESULT_HTTP_FAILURE = 997,
    RESULT_LOCAL_TIMEOUT = 998,
};

class GameScene;
class Request;

// The leading decimal integer of a text ("15", "-3 km" → -3; 0 when it has none), held within the range of
// an int: a value too large to hold is never read as another, smaller one.
int leadingDecimalInt(const std::string& text);

// What sends a message to the game server; it receives the answer of each request it sends.
class RequestSender : public engine::Ref {
public:
    // The one message id whose answers this kind of sender reads; an answer to any other id is not handed
    // to it.
    virtual const char* getAnsweredMsgId() const = 0;
    virtual void onResponse(Request* request, int result, const std::string& message,
                            const ResponseRows* data) = 0;
};

// One message to the game server: a form POST of the message id and its JSON text; the answer is Base64
// text of a JSON envelope. The request keeps itself and its sender alive until it has answered the sender,
// either with the server's answer or, after more than 20 one-second checks, with a local timeout. When the
// server refuses the token the request was sent with, the host signs in again by itself and the request is
// sent once more with the fresh token, within the same local timeout: the sender sees one answer.
class Request : public engine::Ref {
public:
    // The local timeout: the root layer checks each request this often and fails it once the time waited
    // is above the limit (on the 21st check).
    static constexpr float kTimeoutCheckSeconds = 1.0f;
    static constexpr float kLocalTimeoutSeconds = 20;

    static Request* requestMsg(RequestSender* sender, const char* msgId, const char* sendData,
                               const std::vector<FormField>& extraFields = {});

    // The HTTP client's answer (client and response given) or the local timeout (both null, flag set).
    void onResponse(engine::HttpClient* client, const engine::HttpResponse* response, bool localTimeout);
    void onResponseToSender(int result, const std::string& message, const ResponseRows* data);

    const std::string& getMsgId() const { return _msgId; }
    float getElapsed() const { return _elapsed; }
    void addElapsed(float seconds) { _elapsed += seconds; }
    bool isAnswered() const { return _answered; }

    // The server's base URL ("http://host:port/"); the endpoint is its "request.php".
    static void setServerUrl(const std::string& baseUrl);
    static std::string getEndpointUrl();
    // The form body of a message, values percent-encoded; the extra fields follow the ones every request
    // carries, so a server that does not know them reads the form as before.
    static std::string makeFormBody(const std::string& playerId, const std::string& playerName,
                                    const std::string& msgId, const std::string& sendData,
                                    const std::vector<FormField>& extraFields = {});
    static std::string formEncode(const std::string& value);
    // Reads a decoded answer into result, message and rows (hasData: the answer had a "data" array);
    // false when it is no envelope.
    static bool parseEnvelope(const std::string& json, int& result, std::string& message, ResponseRows& rows,
                              bool& hasData);
    // Drops the shared HTTP client; the next request makes a fresh one.
    static void discardClient();
    // Ends every request still waiting, without answering its sender (the end of the program, tests).
    static void cancelAll();
    // Ends, without answering their senders, the requests whose timeout check runs on this root layer: it
    // is leaving, and what they would answer belongs to it.
    static void cancelRequestsOf(GameScene* scene);
    static size_t getWaitingCount();
    // Whether a request whose timeout check runs on this root layer still waits for its answer.
    static bool isWaitingOn(const GameScene* scene);

private:
    Request() = default;
    ~Request() override;
    void stopTimeoutCheck();
    // Sends the form with the host's current token.
    void send();
    // Whether the answer is the server refusing the token; if so, the request is under way again (with a
    // token another request got meanwhile, or once the host has signed in again) and waits on.
    bool retriedAfterRefusedToken(const engine::HttpResponse& response);
    // Stops waiting without an answer and gives back the reference taken when it was sent.
    void cancel();

    engine::RefPtr<RequestSender> _sender;
    std::string _msgId;
    std::string _body;
    std::string _sentToken;
    bool _retried = false; // sent again after a refused token: a second refusal is the answer
    float _elapsed = 0;
    bool _answered = false;
    engine::RefPtr<engine::Action> _timeoutCheck; // runs on the root layer
    GameScene* _scene = nullptr;                  // that root layer
    uint64_t _serial = 0;
};
