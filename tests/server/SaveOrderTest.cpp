// Saves in order: a save's saveNumber rises with each save of the device, and one no higher than the stored
// save's is old news, answered as saved while nothing is stored.

#include "Database.h"
#include "ServerFixture.h"

#include <future>
#include <thread>

namespace rovix::server::test {
namespace {

class SaveOrderTest : public ServerFixture {
protected:
    Envelope saveNumbered(const SignedIn& player, const std::string& document,
                          const std::string& number) const {
        const GameForm form{player.playerId, player.playerName, "saveGameData", document};
        return postForm(form.body() + "&saveNumber=" + formEncode(number), player.token);
    }
    // How many replaced documents the player's history keeps.
    std::size_t historyLength(const SignedIn& player) const {
        auto answer = client().Get("/api/history", {{"Authorization", "Bearer " + player.token}});
        EXPECT_TRUE(answer && answer->status == 200);
        if (!answer || answer->status != 200)
            return 0;
        return nlohmann::json::parse(answer->body).at("revisions").size();
    }
    std::string document(const SignedIn& player, int level) const {
        return gameDocument(level, 0, player.playerId, player.playerName);
    }
};

TEST_P(SaveOrderTest, OnlyASaveNumberedAboveTheStoredOneStores) {
    const SignedIn ann = signIn("device-order-00000001", "Ann");
    const struct {
        const char* name;
        const char* number; // nullptr: a save without a number, as from a game that sends none
        int level;
        int storedLevel;
        std::size_t history;
    } steps[] = {
        {"first save", "5", 5, 5, 0},
        {"lower number", "4", 4, 5, 0},
        {"equal number", "5", 6, 5, 0},
        {"higher number", "7", 7, 7, 1},
        {"a gap is fine", "1000", 8, 8, 2},
        {"no number stores as before", nullptr, 9, 9, 3},
        {"and keeps the number stored", "1000", 10, 9, 3},
        {"lower again", "999", 11, 9, 3},
        {"higher again", "1001", 12, 12, 4},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        const Envelope answer = step.number ? saveNumbered(ann, document(ann, step.level), step.number)
                                            : save(ann, document(ann, step.level));
        EXPECT_EQ(answer.code(), "0") << answer.message();
        EXPECT_EQ(storedDocument(ann), document(ann, step.storedLevel));
        EXPECT_EQ(historyLength(ann), step.history);
    }
    // The number is kept per player, and stays over a restart.
    const SignedIn bob = signIn("device-order-00000002", "Bob");
    ASSERT_EQ(saveNumbered(bob, document(bob, 1), "0").code(), "0");
    EXPECT_EQ(storedDocument(bob), document(bob, 1));
    restartServer();
    EXPECT_EQ(saveNumbered(ann, document(ann, 13), "1001").code(), "0");
    EXPECT_EQ(storedDocument(ann), document(ann, 12));
    EXPECT_EQ(saveNumbered(bob, document(bob, 2), "1").code(), "0");
    EXPECT_EQ(storedDocument(bob), document(bob, 2));
}

// The sequence seen on a train: run 1's end save reached the server only after run 2's, which had levelled up
// and been answered; committing the late one put the player back a level, also after a restart.
TEST_P(SaveOrderTest, ALateSaveOfAnEarlierRunChangesNothing) {
    const SignedIn ann = signIn("device-order-00000003", "Ann");
    ASSERT_EQ(saveNumbered(ann, document(ann, 2), "41").code(), "0");      // run 1 starts
    const std::string runOneEnd = gameDocument(2, 1, ann.playerId, "Ann"); // an item bought in run 1
    ASSERT_EQ(saveNumbered(ann, document(ann, 3), "43").code(), "0");      // run 2 levels up
    EXPECT_EQ(saveNumbered(ann, runOneEnd, "42").code(), "0");             // run 1's end save arrives late
    EXPECT_EQ(storedDocument(ann), document(ann, 3));
    EXPECT_EQ(historyLength(ann), 1u);
    restartServer();
    EXPECT_EQ(storedDocument(ann), document(ann, 3));
}

TEST_P(SaveOrderTest, MalformedSaveNumbersAreRefusedAndStoreNothing) {
    const SignedIn ann = signIn("device-order-00000004", "Ann");
    ASSERT_EQ(saveNumbered(ann, document(ann, 4), "10").code(), "0");
    const char* const numbers[] = {
        "",
        "-1",
        "+11",
        "011",
        "11.0",
        "1e3",
        "0x20",
        " 11",
        "11 ",
        "eleven",
        "9223372036854775808",
        "18446744073709551616",
        "99999999999999999999999",
    };
    for (const char* number : numbers) {
        SCOPED_TRACE(std::string("saveNumber=") + number);
        const Envelope answer = saveNumbered(ann, document(ann, 5), number);
        EXPECT_EQ(answer.code(), "3");
        EXPECT_NE(answer.message().find("saveNumber"), std::string::npos) << answer.message();
    }
    EXPECT_EQ(storedDocument(ann), document(ann, 4));
    EXPECT_EQ(historyLength(ann), 0u);
    // The largest number is taken, and nothing can follow it.
    ASSERT_EQ(saveNumbered(ann, document(ann, 6), "9223372036854775807").code(), "0");
    EXPECT_EQ(storedDocument(ann), document(ann, 6));
    EXPECT_EQ(saveNumbered(ann, document(ann, 7), "11").code(), "0");
    EXPECT_EQ(storedDocument(ann), document(ann, 6));
}

TEST_P(SaveOrderTest, TokenChecksComeBeforeTheNumber) {
    const SignedIn ann = signIn("device-order-00000005", "Ann");
    ASSERT_EQ(saveNumbered(ann, document(ann, 4), "10").code(), "0");
    SignedIn stranger = ann;
    stranger.token = std::string(64, 'b');
    EXPECT_EQ(saveNumbered(stranger, document(ann, 5), "11").code(), "4");
    EXPECT_EQ(saveNumbered(stranger, document(ann, 5), "x").code(), "4");
    // A refused save did not raise the number: the next one of the device stores.
    EXPECT_EQ(storedDocument(ann), document(ann, 4));
    ASSERT_EQ(saveNumbered(ann, document(ann, 6), "11").code(), "0");
    EXPECT_EQ(storedDocument(ann), document(ann, 6));
}

ROVIX_FOR_EACH_BACKEND(SaveOrderTest);

class SqliteSaveOrderTest : public SaveOrderTest {};

// The token was once looked up on a reader before the save was queued for the writer: a sign-in that retired
// it meanwhile, committed before the save, still let the save through.
TEST_P(SqliteSaveOrderTest, TokenRetiredBeforeTheSaveCommitsRefusesIt) {
    const SignedIn ann = signIn("device-order-00000006", "Ann");
    ASSERT_EQ(save(ann, document(ann, 4)).code(), "0");

    // Another connection holds the write lock: the writer's next transaction waits for it.
    std::string error;
    auto holder = Database::open(dbPath(), error);
    ASSERT_TRUE(holder) << error;
    ASSERT_TRUE(holder->exec("BEGIN IMMEDIATE"));
    auto signInAgain = std::async(std::launch::async, [&] { return signIn("device-order-00000006", "Ann"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the sign-in waits in the writer
    auto lateSave = std::async(std::launch::async, [&] { return saveNumbered(ann, document(ann, 9), "1"); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // the save is queued behind it
    ASSERT_TRUE(holder->exec("COMMIT"));

    const SignedIn again = signInAgain.get();
    EXPECT_EQ(lateSave.get().code(), "4");
    EXPECT_EQ(storedDocument(again), document(ann, 4));
    EXPECT_EQ(historyLength(again), 0u);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, SqliteSaveOrderTest, ::testing::Values(Backend::Sqlite), backendName);

} // namespace
} // namespace rovix::server::test
