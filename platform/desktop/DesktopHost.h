#pragma once

#include "HostStateFile.h"

#include "app/Host.h"

#include <nlohmann/json.hpp>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class HttpClient;
struct HttpResponse;
} // namespace engine

namespace rovix::desktop {

class DesktopActions;

struct DesktopHostSettings {
    // The game server's base URL, ending in '/': sign-in, scores and the leaderboard page live under it.
    std::string serverUrl;
    std::string languageTag = "en";
    std::string playerName = "Player";
    // Store pages: the page of a package is this prefix followed by the package id; empty when the build
    // names no store.
    std::string storeUrl;
    // This game's own package id (its store page and the text that sharing copies).
    std::string packageId;
};

// One call the game made to the host, with its arguments.
struct HostCallRecord {
    std::string name;
    nlohmann::json args = nlohmann::json::array();
};

// The desktop's host. Sign-in registers this device with the game server (POST auth/device with the device
// id of host.json) on the engine's HTTP client and hands the player back through hostSignIn / hostSignOut
// from the client's answer, which arrives on the frame-loop thread; a sign-in that fails (no server, a
// refusal, an answer that is no account) also shows the game's network notice. The token the server gives is
// kept in memory only; when the server refuses it (it expired), the host signs in again by itself and the
// refused request is sent once more. Leaderboard scores go to the server once a player is signed in; the
// game-service button opens the server's leaderboard page; store pages, sharing and keep-screen-on go to
// DesktopActions. Every call is recorded, in order, for the state dump.
class DesktopHost : public Host {
public:
    // The state file and the actions are not owned and must outlive the host.
    DesktopHost(DesktopHostSettings settings, HostStateFile& stateFile, DesktopActions& actions);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    void submitReaderBoradScroe(int mode, float distance) override;
    void setAlwayOnLcd(bool on) override;
    void gotoGoogleGameService() override;
    void gotoGooglePlay() override;
    void gotoGooglePlayForPackage(const std::string& packageId) override;
    void shareApp() override;
    bool isSignInGoogle() override;
    void signInGoogle(bool fromUser) override;
    bool isLastLogin() override;
    std::string getCurrentLanguage() override;
    std::string getServerToken() override;
    void renewServerToken(std::function<void(bool renewed)> done) override;

    const std::vector<HostCallRecord>& calls() const { return _calls; }
    // Drops the requests still in flight without answers (the end of the program).
    void discardRequests();

    // A package id the store accepts: letters, digits, '.', '_' and '-'.
    static bool isPackageId(const std::string& packageId);

private:
    static constexpr int kModes = 3;

    void record(const char* name, nlohmann::json args = nlohmann::json::array());
    // A request with the token that the server refuses (401) is sent once more after a fresh sign-in.
    void postJson(const std::string& path, const nlohmann::json& body, bool withToken,
                  std::function<void(const engine::HttpResponse&)> answer, bool retried = false);
    void onSignInAnswer(const engine::HttpResponse& response);
    void sendUnsentScores();
    void openStorePage(const std::string& packageId);

    DesktopHostSettings _settings;
    HostStateFile& _stateFile;
    DesktopActions& _actions;
    HostState _state;
    std::unique_ptr<engine::HttpClient> _http;
    bool _signedIn = false;
    std::string _token; // memory only
    // Waiting for the sign-in of renewServerToken under way, if any.
    std::vector<std::function<void(bool renewed)>> _renewals;
    // The best distance of each mode that the server has not confirmed yet.
    std::array<std::optional<float>, kModes> _unsentBest{};
    std::vector<HostCallRecord> _calls;
};

} // namespace rovix::desktop
