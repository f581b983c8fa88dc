// POST /auth/device, and what it keeps: tokens and device ids only as hashes, never in the log.

#include "ServerFixture.h"

#include <thread>

namespace rovix::server::test {
namespace {

class DeviceSignInTest : public ServerFixture {
protected:
    // Sends the body exactly as given, so that a test can post what is not JSON at all.
    httplib::Result post(const std::string& body) {
        return client().Post("/auth/device", body, "application/json");
    }
};

// Code "2" is the answer for a player without game data, so it shows that the token was accepted.
// Code "4" is the refusal of a token, here the one that the second sign-in replaced.
TEST_P(DeviceSignInTest, SameDeviceFindsItsPlayerAndANewTokenRetiresTheOld) {
    const SignedIn first = signIn("device-0000000000000001", "Ann");
    const SignedIn other = signIn("device-0000000000000002", "Bob");
    EXPECT_NE(first.playerId, other.playerId);
    EXPECT_EQ(first.token.size(), 64u);
    EXPECT_NE(first.token, other.token);

    // The device id alone decides which player this is; the new name is taken over by the player
    // already there.
    const SignedIn again = signIn("device-0000000000000001", "Ann Lee");
    EXPECT_EQ(again.playerId, first.playerId);
    EXPECT_EQ(again.playerName, "Ann Lee");
    EXPECT_NE(again.token, first.token);
    EXPECT_EQ(load(again).code(), "2");
    EXPECT_EQ(load(again, first.token).code(), "4");
}

// The same device must still lead to the same player after the restart, so the link between them
// has to come from the database and not from the server's memory.
TEST_P(DeviceSignInTest, PlayersAndTokensOutliveARestart) {
    const SignedIn player = signIn("device-0000000000000003", "Cy");
    ASSERT_EQ(save(player, gameDocument(3)).code(), "0");
    restartServer();
    EXPECT_EQ(storedDocument(player), gameDocument(3));
    EXPECT_EQ(signIn("device-0000000000000003", "Cy").playerId, player.playerId);
}

TEST_P(DeviceSignInTest, BadRequestsAreRefusedAndMakeNoPlayer) {
    // Bodies range from no JSON at all to well-formed JSON with one field missing, of the wrong
    // type, too short or too long. In the non-UTF-8 case, \xe9 opens a multi-byte sequence that
    // the closing quote breaks off. The last body has 17000 letters, over the 16384 bytes of 16
    // KiB.
    const struct {
        const char* name;
        std::string body;
    } cases[] = {
        {"not JSON", "deviceId=abc"},
        {"array", "[]"},
        {"no device id", R"({"name": "Ann"})"},
        {"device id as number", R"({"deviceId": 1234567890123456789, "name": "Ann"})"},
        {"short device id", R"({"deviceId": "short", "name": "Ann"})"},
        {"device id with a space", R"({"deviceId": "device 0000000000000000", "name": "Ann"})"},
        {"device id of 129 characters", R"({"deviceId": ")" + std::string(129, 'd') + R"(", "name": "Ann"})"},
        {"name as number", R"({"deviceId": "device-0000000000000009", "name": 5})"},
        {"name of 65 characters",
         R"({"deviceId": "device-0000000000000009", "name": ")" + std::string(65, 'n') + "\"}"},
        {"name with a line break", R"({"deviceId": "device-0000000000000009", "name": "a\nb"})"},
        {"non-UTF-8 name", "{\"deviceId\": \"device-0000000000000009\", \"name\": \"\xe9\"}"},
        {"body over 16 KiB",
         R"({"deviceId": "device-0000000000000009", "name": ")" + std::string(17000, 'n') + "\"}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto answer = post(c.body);
        ASSERT_TRUE(answer);
        EXPECT_GE(answer->status, 400);
        // With exceptions turned off, a body that is not JSON parses to a discarded value, for
        // which contains is false, so the check fails instead of throwing.
        EXPECT_TRUE(nlohmann::json::parse(answer->body, nullptr, false).contains("error")) << answer->body;
    }
    // The device of the refused requests gets its first player now.
    EXPECT_EQ(signIn("device-0000000000000009", "Ann").playerId, "1");
}

TEST_P(DeviceSignInTest, TokensDeviceIdsAndDocumentsAreNeitherStoredInTheClearNorLogged) {
    // The device id, the wrongly typed value and the unknown message id all contain "secret", so
    // one search of each log line below covers all three.
    const std::string deviceId = "device-secret-7f3a9c2e1b";
    const SignedIn player = signIn(deviceId, "Dee");
    const std::string document = gameDocument(42, 0, player.playerId, "Dee");
    ASSERT_EQ(save(player, document).code(), "0");
    load(player);
    load(player, std::string(64, '0'));
    // Refusals name what was wrong, never what was sent.
    const Envelope wrongType =
        save(player, R"({"level_easy":1,"level_normal":1,"level_hard":1,"plyaerName":["secret-value"]})");
    EXPECT_EQ(wrongType.code(), "3");
    EXPECT_EQ(send({player.playerId, "Dee", "secret-message-id", ""}, player.token).code(), "1");
    // A token pasted into a path is the likeliest to be logged, since the request log names the
    // path, as in "GET /health 200".
    auto pasted = client().Get("/leaderboards/" + player.token);
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->status, 404);

    const std::string stored = storedBytes();
    EXPECT_EQ(stored.find(player.token), std::string::npos);
    EXPECT_EQ(stored.find(deviceId), std::string::npos);
    const std::vector<std::string> lines = logLines();
    // Without this, an empty log would pass the loop below unexamined.
    EXPECT_GE(lines.size(), 4u);
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(line.find(player.token), std::string::npos);
        EXPECT_EQ(line.find(std::string(64, '0')), std::string::npos);
        EXPECT_EQ(line.find(deviceId), std::string::npos);
        // A member name of the documents sent: finding it would mean that a document had been
        // logged.
        EXPECT_EQ(line.find("level_easy"), std::string::npos);
        EXPECT_EQ(line.find("secret"), std::string::npos);
    }
}

ROVIX_FOR_EACH_BACKEND(DeviceSignInTest);

// The sign-ins one client address may make: a burst, then 429 until its bucket fills again.
class SignInLimitTest : public ServerFixture {
protected:
    // One sign-in a minute means that a drained bucket needs 60 s for its next one, so the counts
    // below hold as long as the test runs faster than that. This reads _trustLoopback, so a change
    // to the flag counts only once the server is started again.
    void configure(ServerOptions& options) override {
        options.signInBurst = 3;
        options.signInsPerMinute = 1;
        if (!_trustLoopback)
            options.trustedProxies.clear();
    }

    // Every number makes another device id of the same length, such as "device-limit-1000000007"
    // for 7, long enough not to be refused as short.
    httplib::Result post(int device, const httplib::Headers& headers = {}) {
        const nlohmann::json body{{"deviceId", "device-limit-" + std::to_string(1000000000 + device)},
                                  {"name", "Lim"}};
        return client().Post("/auth/device", headers, body.dump(), "application/json");
    }

    bool _trustLoopback = true;
};

TEST_P(SignInLimitTest, EachAddressHasItsBurstThenIsAnswered429) {
    // Raised before each request, so no device signs in twice and a 429 can come only from the
    // address.
    int device = 0;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(post(++device)->status, 200);
    const auto refused = post(++device);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 429);
    EXPECT_NE(
        nlohmann::json::parse(refused->body, nullptr, false).value("error", "").find("too many sign-ins"),
        std::string::npos)
        << refused->body;
    // Tells the client how many seconds to wait; 0 would invite an immediate retry that fails
    // again.
    EXPECT_GE(refused->get_header_value<std::uint64_t>("Retry-After"), 1u);

    // Behind a trusted proxy (loopback here) the client is the address the proxy names; a forged
    // X-Forwarded-For entry before the proxy's own is not taken.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(post(++device, {{"X-Real-IP", "203.0.113.7"}})->status, 200);
    // The fourth sign-in for 203.0.113.7. The three before it passed although loopback's own
    // bucket was already empty, so the two are counted apart.
    EXPECT_EQ(post(++device, {{"X-Real-IP", "203.0.113.7"}})->status, 429);
    EXPECT_EQ(post(++device, {{"X-Forwarded-For", "203.0.113.9, 203.0.113.7"}})->status, 429);
    // The reverse: the drained address comes first, but the last entry is a new one with a full
    // burst.
    EXPECT_EQ(post(++device, {{"X-Forwarded-For", "203.0.113.7, 198.51.100.1"}})->status, 200);

    // From a peer that is no trusted proxy, the headers are the client's word and count for nothing.
    _trustLoopback = false;
    // The restart applies the changed flag and also begins with full buckets: loopback was drained
    // above, and the next three sign-ins rely on having its burst again.
    restartServer();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(post(++device, {{"X-Real-IP", "198.51.100." + std::to_string(i + 10)}})->status, 200);
    // This address was never named before, yet the request is refused, because all four count
    // against the loopback peer.
    EXPECT_EQ(post(++device, {{"X-Real-IP", "198.51.100.99"}})->status, 429);
}

ROVIX_FOR_EACH_BACKEND(SignInLimitTest);

// Tokens expire; a sign-in of the same device issues a fresh one.
class TokenLifetimeTest : public ServerFixture {
protected:
    void configure(ServerOptions& options) override { options.tokenLifetimeSeconds = 1; }
};

TEST_P(TokenLifetimeTest, AnExpiredTokenIsRefusedEverywhereAndASignInRenewsIt) {
    const SignedIn player = signIn("device-expiry-00000001", "Ex");
    ASSERT_EQ(save(player, gameDocument(3)).code(), "0");
    // Time stamps are whole seconds: a token of a one-second lifetime is gone within three.
    std::this_thread::sleep_for(std::chrono::milliseconds(3100));

    // An expired token gets the same code as an unknown one.
    EXPECT_EQ(load(player).code(), "4");
    EXPECT_EQ(save(player, gameDocument(4)).code(), "4");
    const httplib::Headers bearer{{"Authorization", "Bearer " + player.token}};
    // These endpoints report the refusal as HTTP status 401, where /request.php puts code "4" into
    // its envelope.
    EXPECT_EQ(client().Get("/api/history", bearer)->status, 401);
    EXPECT_EQ(
        client().Post("/leaderboard", bearer, R"({"mode": 0, "distance": 1.5})", "application/json")->status,
        401);

    // A sign-in goes by the device id and needs no token, so a player whose token has expired can
    // always get back in.
    const SignedIn again = signIn("device-expiry-00000001", "Ex");
    EXPECT_EQ(again.playerId, player.playerId);
    // Still level 3: the save of level 4 with the expired token stored nothing. The new token also
    // lasts only one second, so the calls after the sign-in must follow without delay.
    EXPECT_EQ(storedDocument(again), gameDocument(3));
    EXPECT_EQ(save(again, gameDocument(5)).code(), "0");
}

ROVIX_FOR_EACH_BACKEND(TokenLifetimeTest);

} // namespace
} // namespace rovix::server::test
