/*
 * Answers host calls from the fields and callbacks a test sets, and records them in order with
 * their arguments as text, for a test to look up by name. The language and token getters answer
 * without leaving a record.
 */
#include "TestHost.h"

#include <sstream>

namespace rovix::test {

static std::string text(float value) {
    std::ostringstream out;
    // Default stream formatting drops trailing zeros: 12.5 becomes "12.5", where std::to_string
    // would give "12.500000".
    out << value;
    return out.str();
}

void TestHost::record(const std::string& name, std::vector<std::string> args) {
    calls.push_back({name, std::move(args)});
}

std::vector<HostCall> TestHost::callsNamed(const std::string& name) const {
    std::vector<HostCall> named;
    for (const HostCall& call : calls)
        if (call.name == name)
            named.push_back(call);
    return named;
}

void TestHost::submitReaderBoradScroe(int mode, float distance) {
    record("submitReaderBoradScroe", {std::to_string(mode), text(distance)});
}

void TestHost::setAlwayOnLcd(bool on) {
    record("setAlwayOnLcd", {on ? "true" : "false"});
}

void TestHost::gotoGoogleGameService() {
    record("gotoGoogleGameService");
}

void TestHost::gotoGooglePlay() {
    record("gotoGooglePlay");
}

void TestHost::gotoGooglePlayForPackage(const std::string& packageId) {
    record("gotoGooglePlayForPackage", {packageId});
}

void TestHost::shareApp() {
    record("shareApp");
}

bool TestHost::isSignInGoogle() {
    record("isSignInGoogle");
    return signedIn;
}

void TestHost::signInGoogle(bool fromUser) {
    record("signInGoogle", {fromUser ? "true" : "false"});
    // The call is already recorded when the callback runs; with no callback set, the sign-in stays
    // unanswered.
    if (answerSignIn)
        answerSignIn(fromUser);
}

bool TestHost::isLastLogin() {
    record("isLastLogin");
    return lastLogin;
}

std::string TestHost::getCurrentLanguage() {
    return language;
}

std::string TestHost::getServerToken() {
    return token;
}

void TestHost::renewServerToken(std::function<void(bool renewed)> done) {
    record("renewServerToken");
    // done runs before this returns, and gets false when no renewToken is set.
    done(renewToken && renewToken());
}

} // namespace rovix::test
