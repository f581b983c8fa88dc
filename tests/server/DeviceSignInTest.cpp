// POST /auth/device, and what it keeps: tokens and device ids only as hashes, never in the log.

#include "ServerFixture.h"

namespace rovix::server::test {
namespace {

// Each test runs once per storage backend.
class DeviceSignInTest : public ServerFixture {
protected:
    // Sends the body unchanged, so a test can post what is not even JSON.
    httplib::Result post(const std::string& body) {
        return client().Post("/auth/device", body, "application/json");
    }
};

// Sign-in is keyed by device id: the second one keeps the player id but takes the new name and
// token. Loading with the new token gives "2", as nothing has been saved yet, while the first
// token gives "4".
TEST_P(DeviceSignInTest, SameDeviceFindsItsPlayerAndANewTokenRetiresTheOld) {
    const SignedIn first = signIn("device-0000000000000001", "Ann");
    const SignedIn other = signIn("device-0000000000000002", "Bob");
    EXPECT_NE(first.playerId, other.playerId);
    EXPECT_EQ(first.token.size(), 64u);
    EXPECT_NE(first.token, other.token);

    const SignedIn again = signIn("device-0000000000000001", "Ann Lee");
    EXPECT_EQ(again.playerId, first.playerId);
    EXPECT_EQ(again.playerName, "Ann Lee");
    EXPECT_NE(again.token, first.token);
    EXPECT_EQ(load(again).code(), "2");
    EXPECT_EQ(load(again, first.token).code(), "4");
}

// The load after the restart uses the token from before it, so both the token and the document
// must have been kept.
TEST_P(DeviceSignInTest, PlayersAndTokensOutliveARestart) {
    const SignedIn player = signIn("device-0000000000000003", "Cy");
    ASSERT_EQ(save(player, gameDocument(3)).code(), "0");
    restartServer();
    EXPECT_EQ(storedDocument(player), gameDocument(3));
    EXPECT_EQ(signIn("device-0000000000000003", "Cy").playerId, player.playerId);
}

TEST_P(DeviceSignInTest, BadRequestsAreRefusedAndMakeNoPlayer) {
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

// Sends a recognisable value by each route, then searches the stored bytes and the log for it. The
// device id, the mistyped field and the message id all contain "secret", so one search of each log
// line covers the three.
TEST_P(DeviceSignInTest, TokensDeviceIdsAndDocumentsAreNeitherStoredInTheClearNorLogged) {
    const std::string deviceId = "device-secret-7f3a9c2e1b";
    const SignedIn player = signIn(deviceId, "Dee");
    const std::string document = gameDocument(42, 0, player.playerId, "Dee");
    ASSERT_EQ(save(player, document).code(), "0");
    load(player);
    // A token of 64 zeros was never issued; its refusal must not put it in the log either.
    load(player, std::string(64, '0'));
    // Refusals name what was wrong, never what was sent.
    const Envelope wrongType =
        save(player, R"({"level_easy":1,"level_normal":1,"level_hard":1,"plyaerName":["secret-value"]})");
    EXPECT_EQ(wrongType.code(), "3");
    EXPECT_EQ(send({player.playerId, "Dee", "secret-message-id", ""}, player.token).code(), "1");
    // Puts the token in the path itself, so logging an unknown path as it was sent would reveal
    // it.
    auto pasted = client().Get("/leaderboards/" + player.token);
    ASSERT_TRUE(pasted);
    EXPECT_EQ(pasted->status, 404);

    const std::string stored = storedBytes();
    EXPECT_EQ(stored.find(player.token), std::string::npos);
    EXPECT_EQ(stored.find(deviceId), std::string::npos);
    const std::vector<std::string> lines = logLines();
    // Guards the loop below, which would pass without checking anything if the log were empty.
    EXPECT_GE(lines.size(), 4u);
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(line.find(player.token), std::string::npos);
        EXPECT_EQ(line.find(std::string(64, '0')), std::string::npos);
        EXPECT_EQ(line.find(deviceId), std::string::npos);
        // This field name occurs in the documents sent above, so finding it would mean document
        // text had reached the log.
        EXPECT_EQ(line.find("level_easy"), std::string::npos);
        EXPECT_EQ(line.find("secret"), std::string::npos);
    }
}

// The TEST_P bodies above are only patterns; they run for the backends supplied here.
ROVIX_FOR_EACH_BACKEND(DeviceSignInTest);

} // namespace
} // namespace rovix::server::test
