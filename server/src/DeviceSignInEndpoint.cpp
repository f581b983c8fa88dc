/*
 * Takes a device sign-in through stages, each of which can end the request with its own status:
 * the address's limit (429), the body's size and shape (413, 400), the device id and the name
 * (400), then token and storage (503). Storage receives only hashes of the device id and the
 * token, and the log only the player's id; the token in clear goes out in the answer alone.
 */
#include "DeviceSignInEndpoint.h"

#include "BearerToken.h"
#include "Crypto.h"
#include "HttpBody.h"
#include "JsonReply.h"
#include "RequestLog.h"
#include "TextRules.h"

#include <nlohmann/json.hpp>

namespace rovix::server {

namespace {

// Space and DEL are both out. A UTF-8 byte such as 0xC3 is refused too: as a signed char it is
// negative and fails the first test, as an unsigned one it fails the second.
bool isDeviceIdCharacter(char c) {
    return c > 0x20 && c < 0x7F;
}

} // namespace

void DeviceSignInEndpoint::handle(const httplib::Request& request, httplib::Response& response,
                                  const httplib::ContentReader& reader) {
    // Judged before the body is read, which is left unread: the connection closes after the answer.
    const int wait = _limiter.secondsToWait(_clients.of(request));
    if (wait > 0) {
        RequestLog::note("(too many sign-ins)");
        closeAfterAnswer(response);
        response.set_header("Retry-After", std::to_string(wait));
        replyError(response, 429,
                   "too many sign-ins from this address: try again in " + std::to_string(wait) + " s");
        return;
    }
    std::string body;
    if (!readBodyOrRefuse(request, reader, response, body))
        return;
    // Parsed without exceptions: malformed text gives a discarded value, which is no object and so
    // takes the same 400 as a wrong shape.
    const nlohmann::json sent = nlohmann::json::parse(body, nullptr, false);
    if (!sent.is_object() || !sent.contains("deviceId") || !sent["deviceId"].is_string() ||
        (sent.contains("name") && !sent["name"].is_string())) {
        replyError(response, 400, "expected {\"deviceId\": text, \"name\": text}");
        return;
    }
    const std::string deviceId = sent["deviceId"].get<std::string>();
    const std::string name = sent.value("name", std::string());
    bool deviceIdFits = deviceId.size() >= kMinDeviceIdLength && deviceId.size() <= kMaxDeviceIdLength;
    for (const char c : deviceId)
        deviceIdFits = deviceIdFits && isDeviceIdCharacter(c);
    if (!deviceIdFits) {
        replyError(response, 400,
                   "deviceId must be " + std::to_string(kMinDeviceIdLength) + " to " +
                       std::to_string(kMaxDeviceIdLength) + " visible ASCII characters");
        return;
    }
    const std::string problem = nameProblem(name);
    if (!problem.empty()) {
        replyError(response, 400, "name " + problem);
        return;
    }

    // An empty token skips storage, so no player is made for a session that could not be handed
    // out.
    const std::string token = BearerToken::create();
    const auto player =
        token.empty() ? std::nullopt : _storage.signIn(sha256Hex(deviceId), name, sha256Hex(token));
    if (!player) {
        replyError(response, 503, "sign-in is not available now");
        return;
    }
    RequestLog::note("player=" + std::to_string(player->id));
    // The body holds the token in clear, so no cache may keep this answer.
    response.set_header("Cache-Control", "no-store");
    replyJson(response,
              {{"playerId", std::to_string(player->id)}, {"playerName", player->name}, {"token", token}});
}

} // namespace rovix::server
