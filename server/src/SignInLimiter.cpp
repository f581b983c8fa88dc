/*
 * Charges each sign-in to its address's token bucket under one mutex. Buckets refill on use, from
 * the time passed since, so no timer runs.
 */
#include "SignInLimiter.h"

#include <algorithm>
#include <cmath>

namespace rovix::server {

namespace {

// Past this many addresses, the full buckets are dropped (at most once a second).
constexpr std::size_t kForgetPast = 4096;

} // namespace

SignInLimiter::SignInLimiter(int burst, int perMinute)
    : _burst(std::max(burst, 1)), _perSecond(std::max(perMinute, 1) / 60.0) {}

int SignInLimiter::secondsToWait(const std::string& address, Clock::time_point now) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_buckets.size() > kForgetPast && now - _lastForget > std::chrono::seconds(1))
        forgetFull(now);
    auto [found, added] = _buckets.try_emplace(address, Bucket{_burst, now});
    Bucket& bucket = found->second;
    const double elapsed = std::chrono::duration<double>(now - bucket.filled).count();
    // A time earlier than the last refill counts as no time passed, so it takes no tokens away.
    bucket.tokens = std::min(_burst, bucket.tokens + std::max(elapsed, 0.0) * _perSecond);
    bucket.filled = now;
    if (bucket.tokens >= 1) {
        bucket.tokens -= 1;
        return 0;
    }
    // Rounded up, at least 1: at 10 a minute with 0.4 tokens, 0.6 / (10 / 60) = 3.6 gives 4.
    return std::max(1, static_cast<int>(std::ceil((1 - bucket.tokens) / _perSecond)));
}

// Needs _mutex held by the caller, as it erases from _buckets.
void SignInLimiter::forgetFull(Clock::time_point now) {
    _lastForget = now;
    for (auto entry = _buckets.begin(); entry != _buckets.end();) {
        const double elapsed = std::chrono::duration<double>(now - entry->second.filled).count();
        if (entry->second.tokens + elapsed * _perSecond >= _burst)
            entry = _buckets.erase(entry);
        else
            ++entry;
    }
}

} // namespace rovix::server
