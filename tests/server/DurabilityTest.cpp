// A server killed with SIGKILL while saves are in flight keeps every save it answered, and never a torn one.

#include "ServerFixture.h"
#include "ServerProcess.h"

#include <atomic>
#include <random>
#include <thread>

namespace rovix::server::test {
namespace {

// Each player's saves carry a rising number in item_000, so the stored one tells which save it was.
std::string numberedDocument(const SignedIn& player, long long number) {
    nlohmann::ordered_json document =
        nlohmann::json::parse(gameDocument(1 + number % 99, 0, player.playerId, "P"));
    document["item_000"] = number;
    return document.dump();
}

struct PlayerProgress {
    SignedIn player;
    std::atomic<long long> lastSent{0};
    std::atomic<long long> lastAnswered{0};
};

class DurabilityTest : public ::testing::TestWithParam<Backend> {
protected:
    // `kPlayers` connections save at once, each for a player of its own, while the server is killed and
    // restarted `kRounds` times.
    void killDuringSaves(int kPlayers, int kRounds);
};

TEST_P(DurabilityTest, KilledServerKeepsEveryAnsweredSave) {
    killDuringSaves(4, 6);
}

TEST_P(DurabilityTest, KilledFiveTimesUnderSixtyFourConnectionsKeepsEveryAnsweredSave) {
    killDuringSaves(64, 5);
}

void DurabilityTest::killDuringSaves(const int kPlayers, const int kRounds) {
    TempDir dir;
    std::string skipReason;
    const std::string database = freshDatabase(GetParam(), dir, skipReason);
    if (database.empty())
        GTEST_SKIP() << skipReason;
    const std::vector<std::string> arguments{"--port", "0", "--db", database, "--catalog",
                                             ROVIX_SERVER_DEFAULT_CATALOG, "--quiet",
                                             // Every player signs in from loopback.
                                             "--sign-in-burst", std::to_string(kPlayers)};
    std::vector<PlayerProgress> players(static_cast<size_t>(kPlayers));
    std::mt19937 random(20240601);
    std::atomic<long long> answeredSaves{0};

    // The last round only reads back what the kill before it left.
    for (int round = 0; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ServerProcess process;
        ASSERT_TRUE(process.start(arguments, dir.file("stderr.txt"))) << "the server did not start";
        const auto connect = [&] {
            httplib::Client client("127.0.0.1", process.port());
            client.set_connection_timeout(5);
            client.set_read_timeout(10);
            return client;
        };

        if (round == 0) {
            for (int i = 0; i < kPlayers; ++i) {
                const std::string body = nlohmann::json{
                    {"deviceId", "durable-device-" + std::to_string(100000 + i)},
                    {"name", "P"}}.dump();
                auto answer = connect().Post("/auth/device", body, "application/json");
                ASSERT_TRUE(answer && answer->status == 200);
                const auto json = nlohmann::json::parse(answer->body);
                players[static_cast<size_t>(i)].player = {json["playerId"], json["playerName"],
                                                          json["token"]};
            }
        } else {
            // After the restart: what is stored lies between the last answered and the last sent save, and is
            // exactly the document of that save.
            for (PlayerProgress& progress : players) {
                const SignedIn& player = progress.player;
                const GameForm form{player.playerId, "P", "getLoadGameData", ""};
                auto answer = connect().Post("/request.php", {{"Authorization", "Bearer " + player.token}},
                                             form.body(), "application/x-www-form-urlencoded");
                ASSERT_TRUE(answer);
                const auto envelope = nlohmann::json::parse(decodeBase64(answer->body));
                if (envelope.at("resultCode") == "2") {
                    // No document: only right for a player none of whose saves was answered yet.
                    EXPECT_EQ(progress.lastAnswered.load(), 0) << "an answered save was lost";
                    continue;
                }
                ASSERT_EQ(envelope.at("resultCode"), "0");
                const std::string stored = envelope.at("data").at(0).at("game_data");
                const long long number = nlohmann::json::parse(stored).at("item_000");
                EXPECT_GE(number, progress.lastAnswered.load()) << "an answered save was lost";
                EXPECT_LE(number, progress.lastSent.load());
                EXPECT_EQ(stored, numberedDocument(player, number)) << "torn document";
                progress.lastSent = number;
                progress.lastAnswered = number;
            }
        }
        if (round == kRounds) {
            EXPECT_EQ(process.kill(SIGTERM), 0) << "a clean stop exits 0";
            break;
        }

        std::atomic<bool> serverGone{false};
        std::vector<std::thread> savers;
        for (PlayerProgress& progress : players) {
            savers.emplace_back([&] {
                httplib::Client client = connect();
                while (!serverGone) {
                    const long long number = progress.lastSent + 1;
                    const SignedIn& player = progress.player;
                    const GameForm form{player.playerId, "P", "saveGameData",
                                        numberedDocument(player, number)};
                    progress.lastSent = number;
                    auto answer = client.Post("/request.php", {{"Authorization", "Bearer " + player.token}},
                                              form.body(), "application/x-www-form-urlencoded");
                    if (!answer)
                        return; // killed while this save was in flight
                    if (nlohmann::json::parse(decodeBase64(answer->body)).at("resultCode") == "0") {
                        progress.lastAnswered = number;
                        ++answeredSaves;
                    }
                }
            });
        }
        // Kill at a random moment once this round has answered saves, however fast the machine is.
        const long long answeredBefore = answeredSaves;
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (answeredSaves < answeredBefore + 2 * kPlayers && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<>(0, 100000)(random)));
        process.kill(SIGKILL);
        serverGone = true;
        for (auto& saver : savers)
            saver.join();
    }
    // The test means something only if saves were answered before the kills.
    EXPECT_GT(answeredSaves.load(), kRounds * kPlayers);
}

ROVIX_FOR_EACH_BACKEND(DurabilityTest);

} // namespace
} // namespace rovix::server::test
