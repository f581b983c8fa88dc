#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace rovix::server {

// Sign-ins per client address, as a token bucket: `burst` at once, then `perMinute` a minute. Each sign-in
// makes a player for a new device id, so without a limit one client could fill the database.
class SignInLimiter {
public:
    using Clock = std::chrono::steady_clock;

    SignInLimiter(int burst, int perMinute);

    // 0 when the address may sign in now (which counts as one); otherwise the seconds until it may.
    int secondsToWait(const std::string& address, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens = 0;
        Clock::time_point filled;
    };

    // Drops the buckets that have filled up again, which are as good as new.
    void forgetFull(Clock::time_point now);

    const double _burst;
    const double _perSecond;
    std::mutex _mutex;
    std::unordered_map<std::string, Bucket> _buckets;
    Clock::time_point _lastForget;
};

} // namespace rovix::server
