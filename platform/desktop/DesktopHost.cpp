/*
 * Answers the game's host calls on a desktop: sign-ins and leaderboard distances go as JSON to the
 * game server, while web pages, the clipboard and the screen go to DesktopActions. A sign-in
 * leaves its token in _token, which postJson adds to the requests that need it; a 401 has the
 * token renewed and the request sent once more. Distances wait in _unsentBest, one per mode, until
 * a post of them succeeds. The request callbacks hold a plain `this`, so none may run once the
 * host is gone.
 */
#include "DesktopHost.h"

#include "DesktopActions.h"

#include "app/HostBridge.h"
#include "app/LocalizedString.h"
#include "scene/GameScene.h"

#include "engine/ActionInstant.h"

#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/ShortestDecimal.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace rovix::desktop {

namespace {

constexpr long kConnectTimeoutSeconds = 5;
constexpr long kReadTimeoutSeconds = 20;
constexpr std::size_t kMaxPackageId = 128;

// The float as the shortest decimal that reads back as it (1.2f → 1.2, not 1.2000000476837158).
double shortestDecimal(float value) {
    return std::strtod(engine::shortestDecimal(value).c_str(), nullptr);
}

// Tells the player that the sign-in did not happen; the game goes on without a player, and the sign-in
// popup offers the sign-in again when a run or the shop needs one. The notice's button only closes it.
void showSignInFailure() {
    // The notice opens from an action on the scene, not inside the server's answer. Without a
    // scene there is no notice, only the log line the caller has already written.
    if (GameScene* scene = g_gameScene)
        scene->runAction(engine::CallFunc::create(
            [scene] { scene->showNoticePopup(getLocalizedString("error_network"), nullptr); }));
}

// The server's own reason for a refusal ({"error": "..."}), or the transfer's.
std::string failureOf(const engine::HttpResponse& response) {
    // With exceptions turned off, a body that is not JSON parses to a discarded value, for which
    // is_object() is false, so an HTML error page falls through to the transfer's own text.
    const nlohmann::json body = nlohmann::json::parse(response.body, nullptr, false);
    if (body.is_object() && body.contains("error") && body["error"].is_string())
        return response.errorBuffer + ": " + body["error"].get<std::string>();
    return response.errorBuffer.empty() ? "no answer" : response.errorBuffer;
}

} // namespace

DesktopHost::DesktopHost(DesktopHostSettings settings, HostStateFile& stateFile, DesktopActions& actions)
    : _settings(std::move(settings)), _stateFile(stateFile), _actions(actions), _state(stateFile.load()),
      _http(std::make_unique<engine::HttpClient>()) {
    // Paths are appended as they are, so the base must end in a slash: a base ending in /game
    // becomes /game/, and auth/device then lands at /game/auth/device. An empty base stays empty.
    if (!_settings.serverUrl.empty() && _settings.serverUrl.back() != '/')
        _settings.serverUrl += '/';
}

DesktopHost::~DesktopHost() = default;

void DesktopHost::discardRequests() {
    _http->discard();
}

// The id is appended to the store URL without escaping, so only characters that need none pass; a
// '/', '?' or '&' would change the address. The ranges are spelled out so that the C locale has no
// say in what counts as a letter.
bool DesktopHost::isPackageId(const std::string& packageId) {
    if (packageId.empty() || packageId.size() > kMaxPackageId)
        return false;
    for (const char c : packageId)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
              c == '_' || c == '-'))
            return false;
    return true;
}

void DesktopHost::record(const char* name, nlohmann::json args) {
    _calls.push_back({name, std::move(args)});
}

// `retried` marks the second sending after a 401. That one hands its response straight to
// `answer`, so a second 401 ends the exchange instead of starting another renewal.
void DesktopHost::postJson(const std::string& path, const nlohmann::json& body, bool withToken,
                           std::function<void(const engine::HttpResponse&)> answer, bool retried) {
    engine::HttpRequest request;
    request.url = _settings.serverUrl + path;
    request.body = body.dump();
    request.headers.push_back("Content-Type: application/json");
    // Read at the time of sending, so the second attempt carries the renewed token.
    if (withToken)
        request.headers.push_back("Authorization: Bearer " + _token);
    request.tag = path;
    request.connectTimeoutSeconds = kConnectTimeoutSeconds;
    request.readTimeoutSeconds = kReadTimeoutSeconds;
    // Sign-in posts carry no token and are not wrapped; otherwise a 401 to a renewal would ask for
    // a renewal itself.
    if (withToken && !retried) {
        request.callback = [this, path, body,
                            answer = std::move(answer)](const engine::HttpResponse& response) {
            if (response.responseCode != 401) {
                answer(response);
                return;
            }
            // The lambda copies the response because the reference is good only during this
            // callback, while the renewal answers later. If the renewal fails, `answer` gets this
            // first 401.
            renewServerToken([this, path, body, answer, response](bool renewed) {
                if (renewed)
                    postJson(path, body, true, answer, true);
                else
                    answer(response);
            });
        };
    } else {
        request.callback = std::move(answer);
    }
    _http->send(std::move(request));
}

// Sign-in ---------------------------------------------------------------------------------------------

void DesktopHost::signInGoogle(bool fromUser) {
    record("signInGoogle", nlohmann::json::array({fromUser}));
    // Every call raised the busy indicator once, so every call gets its own answer.
    const nlohmann::json body = {{"deviceId", _state.deviceId}, {"name", _settings.playerName}};
    postJson("auth/device", body, false,
             [this](const engine::HttpResponse& response) { onSignInAnswer(response); });
}

// Each way out calls either hostSignOut or hostSignIn once, which is the answer the game's busy
// indicator waits for.
void DesktopHost::onSignInAnswer(const engine::HttpResponse& response) {
    const std::string source = _settings.serverUrl + "auth/device";
    if (!response.succeeded) {
        engine::log("sign-in at %s failed: %s", source.c_str(), failureOf(response).c_str());
        hostSignOut();
        showSignInFailure();
        return;
    }
    const nlohmann::json account = nlohmann::json::parse(response.body, nullptr, false);
    // The order matters: contains() guards the lookup, since a const object must not be indexed
    // with a key it lacks, and is_string() guards get(), which throws on another type. An empty
    // playerName is accepted, an empty playerId or token is not.
    const bool shaped = account.is_object() && account.contains("playerId") &&
                        account["playerId"].is_string() && account.contains("playerName") &&
                        account["playerName"].is_string() && account.contains("token") &&
                        account["token"].is_string() && !account["playerId"].get<std::string>().empty() &&
                        !account["token"].get<std::string>().empty();
    if (!shaped) {
        engine::log("sign-in at %s: the answer is not {playerId, playerName, token}", source.c_str());
        hostSignOut();
        showSignInFailure();
        return;
    }
    // Set before hostSignIn, so that a game asking isSignInGoogle or getServerToken from within
    // that call already gets the new answers.
    _signedIn = true;
    _token = account["token"].get<std::string>();
    // The file is written only when the flag changes, not at every sign-in.
    if (!_state.lastLogin) {
        _state.lastLogin = true;
        _stateFile.save(_state);
    }
    hostSignIn(account["playerId"].get<std::string>().c_str(),
               account["playerName"].get<std::string>().c_str());
    sendUnsentScores();
}

// Callers that need a new token at the same time share one sign-in: if three leaderboard posts
// each get a 401, the first starts it, the other two wait in _renewals, and all three are told the
// result. Unlike signInGoogle, it tells the game nothing; a failure keeps the old token and
// _signedIn.
void DesktopHost::renewServerToken(std::function<void(bool renewed)> done) {
    record("renewServerToken");
    if (!_signedIn) {
        done(false);
        return;
    }
    _renewals.push_back(std::move(done));
    if (_renewals.size() > 1)
        return; // answered with the sign-in under way
    const nlohmann::json body = {{"deviceId", _state.deviceId}, {"name", _settings.playerName}};
    postJson("auth/device", body, false, [this](const engine::HttpResponse& response) {
        const nlohmann::json account = nlohmann::json::parse(response.body, nullptr, false);
        const bool renewed = response.succeeded && account.is_object() && account.contains("token") &&
                             account["token"].is_string() && !account["token"].get<std::string>().empty();
        if (renewed)
            _token = account["token"].get<std::string>();
        else
            engine::log("sign-in again at %sauth/device failed: %s", _settings.serverUrl.c_str(),
                        failureOf(response).c_str());
        std::vector<std::function<void(bool)>> waiting;
        // Emptied before the calls, because an answer may post again and end up back in
        // renewServerToken. Pushing onto the list being walked could invalidate the loop, and a
        // leftover entry would make the new caller wait for a sign-in that is already over.
        waiting.swap(_renewals);
        for (auto& answer : waiting)
            answer(renewed);
    });
}

bool DesktopHost::isSignInGoogle() {
    record("isSignInGoogle");
    return _signedIn;
}

bool DesktopHost::isLastLogin() {
    record("isLastLogin");
    // Comes from the state file, so it can be true from an earlier session, while _signedIn speaks
    // for this one only.
    return _state.lastLogin;
}

std::string DesktopHost::getServerToken() {
    record("getServerToken");
    return _token;
}

std::string DesktopHost::getCurrentLanguage() {
    record("getCurrentLanguage");
    return _settings.languageTag;
}

// Leaderboards ----------------------------------------------------------------------------------------

void DesktopHost::submitReaderBoradScroe(int mode, float distance) {
    record("submitReaderBoradScroe", nlohmann::json::array({mode, shortestDecimal(distance)}));
    // The mode check also keeps the index into _unsentBest in range. NaN needs isfinite, as it
    // would pass `distance < 0`.
    if (mode < 0 || mode >= kModes || !std::isfinite(distance) || distance < 0) {
        engine::log("leaderboard: not sending mode %d distance %g: out of range", mode, distance);
        return;
    }
    // Only the best distance per mode waits: with 3.5 waiting, a 2.0 changes nothing and a 5.0
    // replaces it.
    std::optional<float>& unsent = _unsentBest[static_cast<std::size_t>(mode)];
    if (!unsent || *unsent < distance)
        unsent = distance;
    if (_signedIn)
        sendUnsentScores();
}

// Posts every waiting distance, each mode in its own request. An entry is cleared by its answer,
// not by the sending, so one that fails stays for the next call.
void DesktopHost::sendUnsentScores() {
    for (int mode = 0; mode < kModes; ++mode) {
        const std::optional<float> best = _unsentBest[static_cast<std::size_t>(mode)];
        if (!best)
            continue;
        const nlohmann::json body = {{"mode", mode}, {"distance", shortestDecimal(*best)}};
        postJson("leaderboard", body, true, [this, mode, sent = *best](const engine::HttpResponse& response) {
            if (!response.succeeded) {
                engine::log("leaderboard at %sleaderboard: mode %d not sent: %s", _settings.serverUrl.c_str(),
                            mode, failureOf(response).c_str());
                return;
            }
            std::optional<float>& unsent = _unsentBest[static_cast<std::size_t>(mode)];
            // A better distance may have come in while the post was under way: if 3.5 was sent and
            // 5.0 now waits, the 5.0 must stay.
            if (unsent && *unsent <= sent)
                unsent.reset();
        });
    }
}

void DesktopHost::gotoGoogleGameService() {
    record("gotoGoogleGameService");
    _actions.openUrl(_settings.serverUrl + "leaderboards");
}

// Store pages, sharing, the screen ----------------------------------------------------------------------

void DesktopHost::openStorePage(const std::string& packageId) {
    // Checked before the URL is put together, since the id may come from the game's call and not
    // only from the settings.
    if (!isPackageId(packageId)) {
        engine::log("store page: \"%s\" is not a package id; nothing opened", packageId.c_str());
        return;
    }
    if (_settings.storeUrl.empty()) {
        engine::log("store page of %s: this build names no store", packageId.c_str());
        return;
    }
    _actions.openUrl(_settings.storeUrl + packageId);
}

void DesktopHost::gotoGooglePlay() {
    record("gotoGooglePlay");
    openStorePage(_settings.packageId);
}

void DesktopHost::gotoGooglePlayForPackage(const std::string& packageId) {
    record("gotoGooglePlayForPackage", nlohmann::json::array({packageId}));
    openStorePage(packageId);
}

void DesktopHost::shareApp() {
    record("shareApp");
    std::string text = "Rovix: a liquid-crystal car game on a wrist watch.";
    // The link is added under the same two conditions that let openStorePage open a page;
    // otherwise the text goes out without one.
    if (!_settings.storeUrl.empty() && isPackageId(_settings.packageId))
        text += " " + _settings.storeUrl + _settings.packageId;
    _actions.copyText(text);
}

void DesktopHost::setAlwayOnLcd(bool on) {
    record("setAlwayOnLcd", nlohmann::json::array({on}));
    _actions.keepScreenOn(on);
}

} // namespace rovix::desktop
