/*
 * Posts messages to the game server and gives each sender at most one answer. requestMsg() enters
 * the request in g_waiting under a serial, posts it and starts a repeating timeout check on the
 * current scene. The HTTP answer and the local timeout both end in onResponse(): the first to
 * arrive stops the check, tells the sender and releases the request. A refused token is the
 * exception, as it can send the request once more before the sender hears anything. Requests share
 * one HTTP client, which is discarded after a result other than success.
 */
#include "data/Request.h"

#include "Lib/common/UtilFunc.h"
#include "app/GameApp.h"
#include "app/Host.h"
#include "app/HostBridge.h"
#include "scene/GameScene.h"

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#ifndef ROVIX_SERVER_URL
#define ROVIX_SERVER_URL ""
#endif

using namespace engine;

namespace {

std::string g_serverUrl = ROVIX_SERVER_URL;
std::unique_ptr<HttpClient> g_client;
// Requests still waiting for their answer, by serial: an HTTP answer for a request that has already
// answered (or died) finds nothing here and is ignored.
std::unordered_map<uint64_t, Request*> g_waiting;
// Serials only count up, so a late callback cannot find a newer request under an old number.
uint64_t g_nextSerial = 1;

constexpr long kConnectTimeoutSeconds = 5;
constexpr long kReadTimeoutSeconds = 20;

HttpClient& client() {
    if (!g_client)
        g_client = std::make_unique<HttpClient>();
    return *g_client;
}

int clampToInt(long long value) {
    return static_cast<int>(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Strings are kept as they are and other values become their JSON text: 15 gives "15", true gives
// "true", which a reader of leading integers takes as 0.
std::string rowValue(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : value.dump();
}

} // namespace

int leadingDecimalInt(const std::string& text) {
    const long long value = std::strtoll(text.c_str(), nullptr, 10); // saturates when out of range
    return clampToInt(value);
}

void Request::setServerUrl(const std::string& baseUrl) {
    g_serverUrl = baseUrl;
}

std::string Request::getEndpointUrl() {
    std::string url = g_serverUrl;
    // Lets the base URL come with or without its final slash; an empty one leaves just
    // "request.php".
    if (!url.empty() && url.back() != '/')
        url += '/';
    return url + "request.php";
}

void Request::discardClient() {
    g_client.reset();
}

void Request::cancelAll() {
    discardClient();
    // cancel() erases the request's own entry, which ends the loop; begin() is read anew each time
    // because that erasure invalidates the iterator.
    while (!g_waiting.empty())
        g_waiting.begin()->second->cancel();
}

void Request::cancelRequestsOf(GameScene* scene) {
    // Collected first, since cancel() erases from g_waiting and would break a loop running over
    // it.
    std::vector<Request*> leaving;
    for (const auto& [serial, request] : g_waiting)
        if (request->_scene == scene)
            leaving.push_back(request);
    for (Request* request : leaving)
        request->cancel();
}

void Request::cancel() {
    g_waiting.erase(_serial);
    // Makes a later onResponse() return at once, so the reference is not given back twice.
    _answered = true;
    stopTimeoutCheck();
    _sender.reset();
    // Must stay last: it may delete this request.
    release();
}

size_t Request::getWaitingCount() {
    return g_waiting.size();
}

bool Request::isWaitingOn(const GameScene* scene) {
    return std::any_of(g_waiting.begin(), g_waiting.end(),
                       [scene](const auto& waiting) { return waiting.second->_scene == scene; });
}

std::string Request::formEncode(const std::string& value) {
    static const char* hex = "0123456789ABCDEF";
    std::string encoded;
    // Unsigned, so that bytes above 127 give a hex index of 0 to 15: "é" in UTF-8 is the bytes C3
    // A9 and becomes "%C3%A9".
    for (unsigned char c : value) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '*') {
            encoded += static_cast<char>(c);
        } else if (c == ' ') {
            encoded += '+';
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    return encoded;
}

std::string Request::makeFormBody(const std::string& playerId, const std::string& playerName,
                                  const std::string& msgId, const std::string& sendData,
                                  const std::vector<FormField>& extraFields) {
    std::string body = "playerId=" + formEncode(playerId) + "&playerName=" + formEncode(playerName) +
                       "&msgId=" + formEncode(msgId) + "&sendData=" + formEncode(sendData) + "&bTest=false";
    for (const auto& [name, value] : extraFields)
        body += "&" + formEncode(name) + "=" + formEncode(value);
    return body;
}

bool Request::parseEnvelope(const std::string& json, int& result, std::string& message, ResponseRows& rows,
                            bool& hasData) {
    // With exceptions turned off, broken JSON gives a discarded value, which is not an object and
    // so fails the next check.
    const nlohmann::json envelope = nlohmann::json::parse(json, nullptr, false);
    if (!envelope.is_object() || !envelope.contains("resultCode"))
        return false;
    const nlohmann::json& code = envelope["resultCode"];
    // The code may be a string or a whole number. Unsigned is tested before integer because
    // unsigned values pass both tests, and it is capped before the cast so that a huge value
    // cannot turn negative. A fraction, boolean or null makes the answer invalid.
    if (code.is_string())
        result = leadingDecimalInt(code.get<std::string>());
    else if (code.is_number_unsigned())
        result = clampToInt(static_cast<long long>(
            std::min<uint64_t>(code.get<uint64_t>(), std::numeric_limits<long long>::max())));
    else if (code.is_number_integer())
        result = clampToInt(code.get<long long>());
    else
        return false;
    auto found = envelope.find("resultMessage");
    message = found != envelope.end() && found->is_string() ? found->get<std::string>() : std::string();
    rows.clear();
    found = envelope.find("data");
    hasData = found != envelope.end() && found->is_array();
    if (hasData) {
        for (const nlohmann::json& item : *found) {
            // Items that are not objects are skipped, yet hasData stays true: a sender can get an
            // empty list, which differs from the null it gets without a "data" array.
            if (!item.is_object())
                continue;
            ResponseRow row;
            for (auto member = item.begin(); member != item.end(); ++member)
                row[member.key()] = rowValue(member.value());
            rows.push_back(std::move(row));
        }
    }
    return true;
}

Request* Request::requestMsg(RequestSender* sender, const char* msgId, const char* sendData,
                             const std::vector<FormField>& extraFields) {
    auto* request = new Request(); // its own reference lasts until it has answered
    request->_sender = sender;
    request->_msgId = msgId ? msgId : "";
    request->_serial = g_nextSerial++;
    // Entered before send(), as the HTTP callback finds the request only through this map.
    g_waiting[request->_serial] = request;
    request->_body = makeFormBody(g_playerId.value_or(""), g_playerName.value_or(""), request->_msgId,
                                  sendData ? sendData : "", extraFields);
    request->send();

    // Without a scene there is no local timeout, and the wait then rests on the HTTP client's own
    // limits. The check holds a bare pointer to the request, so it has to be stopped before the
    // request dies.
    if (GameScene* scene = g_gameScene) {
        request->_scene = scene;
        request->_timeoutCheck = RepeatForever::create(Sequence::create(
            {DelayTime::create(kTimeoutCheckSeconds),
             CallFunc::create([request, scene] { scene->selectorLocalTimeOutCheck(scene, request); })}));
        scene->runAction(request->_timeoutCheck.get());
    }
    return request;
}

void Request::send() {
    HttpRequest http;
    http.url = getEndpointUrl();
    http.body = _body;
    http.headers.push_back("Content-Type: application/x-www-form-urlencoded");
    // The server checks that a game-data request comes from its player: the host holds that player's token.
    _sentToken = getHost()->getServerToken();
    if (!_sentToken.empty())
        http.headers.push_back("Authorization: Bearer " + _sentToken);
    http.tag = _msgId;
    http.connectTimeoutSeconds = kConnectTimeoutSeconds;
    http.readTimeoutSeconds = kReadTimeoutSeconds;
    // The callback captures the serial and not the request, which may have been deleted by the
    // time the answer comes.
    const uint64_t serial = _serial;
    HttpClient* sentWith = &client();
    http.callback = [serial, sentWith](const HttpResponse& response) {
        auto waiting = g_waiting.find(serial);
        if (waiting != g_waiting.end())
            waiting->second->onResponse(sentWith, &response, false);
    };
    sentWith->send(std::move(http));
}

bool Request::retriedAfterRefusedToken(const HttpResponse& response) {
    // Only a first refusal of a token that was really sent counts; a failed transfer or a request
    // without a token goes straight on as the answer.
    if (_retried || _sentToken.empty() || !response.succeeded)
        return false;
    int result = RESULT_SUCCESS;
    std::string message;
    ResponseRows rows;
    bool hasRows = false;
    if (!parseEnvelope(base64_decode(response.body), result, message, rows, hasRows) ||
        result != RESULT_NOT_AUTHORIZED)
        return false;
    _retried = true;
    log("Request: %s: the server refused the token (%s); sent again with a fresh one", _msgId.c_str(),
        message.c_str());
    // Another request may have had the host sign in already.
    const std::string current = getHost()->getServerToken();
    // A host token that differs from the refused one is already newer, so another sign-in is not
    // needed.
    if (!current.empty() && current != _sentToken) {
        send();
        return true;
    }
    // The response is copied into the callback because it may be needed after this call: if the
    // sign-in fails, the refusal itself goes back through onResponse(), where _retried now lets it
    // pass as the final answer.
    const uint64_t serial = _serial;
    getHost()->renewServerToken([serial, response](bool renewed) {
        auto waiting = g_waiting.find(serial);
        if (waiting == g_waiting.end())
            return; // answered by its local timeout, or cancelled, meanwhile
        Request* request = waiting->second;
        if (renewed)
            request->send();
        else
            request->onResponse(&client(), &response, false);
    });
    return true;
}

Request::~Request() {
    g_waiting.erase(_serial);
    stopTimeoutCheck();
}

void Request::stopTimeoutCheck() {
    if (!_timeoutCheck)
        return;
    // The target is null when the action is not running on a node; then there is nothing to stop.
    if (Node* target = _timeoutCheck->getTarget())
        target->stopAction(_timeoutCheck.get());
    _timeoutCheck.reset();
}

void Request::onResponse(HttpClient* client, const HttpResponse* response, bool localTimeout) {
    if (_answered)
        return;
    if (!localTimeout && response && retriedAfterRefusedToken(*response))
        return;
    // Marked and taken out of g_waiting before the sender is called, so a sender that cancels
    // requests from its callback cannot reach this one and release it a second time.
    _answered = true;
    g_waiting.erase(_serial);
    RefPtr<Request> keepAlive = this; // the timeout check that may be calling us dies below
    stopTimeoutCheck();

    int result = RESULT_SUCCESS;
    std::string message;
    ResponseRows rows;
    bool hasRows = false;
    if (localTimeout) {
        result = RESULT_LOCAL_TIMEOUT;
        message = "local time out";
    } else if (!response || !response->succeeded) {
        result = RESULT_HTTP_FAILURE;
        message = response ? response->errorBuffer : std::string();
    } else {
        const std::string decoded = base64_decode(response->body);
        // parseEnvelope() may fail after setting some of its outputs, so they are all set again
        // here.
        if (decoded.empty() || !parseEnvelope(decoded, result, message, rows, hasRows)) {
            log("Request: %s: the server's answer is not an envelope", _msgId.c_str());
            result = RESULT_INVALID_ANSWER;
            message = "invalid answer";
            rows.clear();
            hasRows = false;
        }
    }
    // This includes the server's own codes, such as RESULT_NO_GAME_DATA; the next request makes a
    // new client.
    if (result != RESULT_SUCCESS)
        discardClient();
    onResponseToSender(result, message, hasRows ? &rows : nullptr);
    release(); // the reference taken when the request was sent
}

void Request::onResponseToSender(int result, const std::string& message, const ResponseRows* data) {
    if (!_sender)
        return;
    // Compares the text of the ids. On a mismatch the sender hears nothing, but the request still
    // ends normally.
    if (_msgId != _sender->getAnsweredMsgId()) {
        log("Request: the answer to %s is not for a sender of %s; dropped", _msgId.c_str(),
            _sender->getAnsweredMsgId());
        return;
    }
    _sender->onResponse(this, result, message, data);
}
