#pragma once

#include "app/Host.h"

#include <functional>
#include <string>
#include <vector>

namespace rovix::test {

// One call the game made to its host.
struct HostCall {
    std::string name;
    std::vector<std::string> args;
};

// A host whose answers a test sets and which records every call, in order.
class TestHost : public Host {
public:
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

    // Answers of the queries.
    bool signedIn = false;
    bool lastLogin = false;
    std::string language = "en";
    std::string token;
    // Called at the end of signInGoogle with its flag: a host that answers at once sets it.
    std::function<void(bool fromUser)> answerSignIn;
    // Signs in again for renewServerToken and answers whether `token` is a fresh one now; without it the
    // host cannot, and answers false.
    std::function<bool()> renewToken;

    std::vector<HostCall> calls;
    // Calls of one name, in order.
    std::vector<HostCall> callsNamed(const std::string& name) const;
    size_t countOf(const std::string& name) const { return callsNamed(name).size(); }

private:
    void record(const std::string& name, std::vector<std::string> args = {});
};

} // namespace rovix::test
