// Who a request comes from, and how many sign-ins that client may make.

#include "ClientAddress.h"
#include "LeaderboardEndpoint.h"
#include "SignInLimiter.h"

#include <gtest/gtest.h>

namespace rovix::server {
namespace {

TEST(ClientAddressTest, TheProxysWordIsTakenOnlyFromATrustedPeer) {
    const ClientAddress clients({"127.0.0.1", "::1"});
    const struct {
        const char* name;
        const char* peer;
        httplib::Headers headers;
        const char* client;
    } cases[] = {
        {"plain peer", "198.51.100.4", {}, "198.51.100.4"},
        {"untrusted peer's headers", "198.51.100.4", {{"X-Real-IP", "203.0.113.1"}}, "198.51.100.4"},
        {"trusted proxy, real IP", "127.0.0.1", {{"X-Real-IP", "203.0.113.1"}}, "203.0.113.1"},
        {"IPv6 proxy", "::1", {{"X-Real-IP", "203.0.113.1"}}, "203.0.113.1"},
        {"proxy's own entry is the last",
         "127.0.0.1",
         {{"X-Forwarded-For", "10.9.9.9, 203.0.113.2"}},
         "203.0.113.2"},
        {"not an address", "127.0.0.1", {{"X-Real-IP", "localhost"}}, "127.0.0.1"},
        {"IPv4 mapped into IPv6", "::ffff:198.51.100.4", {}, "198.51.100.4"},
        {"IPv6 as its /64", "2001:db8:1:2:aaaa:bbbb:cccc:dddd", {}, "2001:db8:1:2::/64"},
        {"named IPv6 as its /64", "127.0.0.1", {{"X-Real-IP", "2001:db8:1:2::99"}}, "2001:db8:1:2::/64"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        httplib::Request request;
        request.remote_addr = c.peer;
        request.headers = c.headers;
        EXPECT_EQ(clients.of(request), c.client);
    }
}

TEST(SignInLimiterTest, ABurstThenTheRateRefillsEachAddressOnItsOwn) {
    SignInLimiter limiter(2, 6); // one more every 10 s
    const auto start = SignInLimiter::Clock::now();
    EXPECT_EQ(limiter.secondsToWait("a", start), 0);
    EXPECT_EQ(limiter.secondsToWait("a", start), 0);
    EXPECT_EQ(limiter.secondsToWait("a", start), 10);
    EXPECT_EQ(limiter.secondsToWait("b", start), 0);
    EXPECT_EQ(limiter.secondsToWait("a", start + std::chrono::seconds(4)), 6);
    EXPECT_EQ(limiter.secondsToWait("a", start + std::chrono::seconds(10)), 0);
    EXPECT_EQ(limiter.secondsToWait("a", start + std::chrono::seconds(10)), 10);
    // However long it waits, an address has its burst and no more.
    const auto later = start + std::chrono::hours(1);
    EXPECT_EQ(limiter.secondsToWait("a", later), 0);
    EXPECT_EQ(limiter.secondsToWait("a", later), 0);
    EXPECT_NE(limiter.secondsToWait("a", later), 0);
}

// The longest run is a day at top speed, summed as the game sums it: not the exact 4800 km, since the game's
// single-precision sum runs ahead of it.
TEST(LeaderboardLimitTest, TheLongestDistanceIsADayAtTopSpeedAsTheGameSumsIt) {
    EXPECT_GT(LeaderboardEndpoint::maxDistanceKm(), 4800.0);
    EXPECT_LT(LeaderboardEndpoint::maxDistanceKm(), 4805.0);
}

} // namespace
} // namespace rovix::server
