#pragma once

#include <functional>
#include <string>

// The platform around the game: sign-in, leaderboards, store pages, sharing and the keep-screen-on switch.
// One method per host method, under the host's own names. The defaults are what a host that lacks a
// method answers: calls do nothing and queries answer false (or an empty text).
class Host {
public:
    virtual ~Host() = default;

    virtual void submitReaderBoradScroe(int mode, float distance) {}
    virtual void setAlwayOnLcd(bool on) {}
    virtual void gotoGoogleGameService() {}
    virtual void gotoGooglePlay() {}
    virtual void gotoGooglePlayForPackage(const std::string& packageId) {}
    virtual void shareApp() {}
    virtual bool isSignInGoogle() { return false; }
    // Starts a sign-in; the host answers later through hostSignIn or hostSignOut (HostBridge.h).
    virtual void signInGoogle(bool fromUser) {}
    virtual bool isLastLogin() { return false; }
    // The device language as a short tag ("en", "zh-Hant", …); empty when unknown.
    virtual std::string getCurrentLanguage() { return {}; }
    // The game server's token for the signed-in player, sent with every game-data request; empty when none.
    virtual std::string getServerToken() { return {}; }
    // The server refused the token (it expired, or another sign-in retired it): signs in again without
    // asking the player and calls done with whether a fresh token is held now. Calls made while one sign-in
    // is under way wait for it. A host that cannot answers false.
    virtual void renewServerToken(std::function<void(bool renewed)> done) { done(false); }
};
