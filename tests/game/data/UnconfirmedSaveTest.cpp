// The document last sent to be saved, kept until the server confirms it, across the end of the program: the
// settings file is real and read again as the next launch reads it.
#include "data/UnconfirmedSave.h"

#include "TestPaths.h"

#include "engine/UserDefault.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using engine::UserDefault;

const std::string kSent = R"({"playerId":"p-1","level_easy":3,"level_normal":7,"level_hard":1})";
const std::string kOlder = R"({"playerId":"p-1","level_easy":3,"level_normal":6,"level_hard":1})";
const std::string kSentInAnotherLayout =
    R"({"level_hard":1,"level_normal":7,"playerId":"p-1","level_easy":3})";

class UnconfirmedSaveTest : public testing::Test {
protected:
    void SetUp() override {
        _dir = rovix::test::makeTempDir("rovix-unconfirmed");
        nextLaunch();
    }
    void TearDown() override {
        UserDefault::destroyInstance();
        std::filesystem::remove_all(_dir);
    }

    // The program ends as it does at exit, and the next launch opens the same settings file.
    void nextLaunch() {
        UserDefault::destroyInstance();
        UserDefault::getInstance()->setFilePath(_dir + "/settings.json");
    }

    std::string _dir;
};

TEST_F(UnconfirmedSaveTest, ASaveNotConfirmedBeforeTheProgramEndedIsOfferedToTheNextLaunchsLoadOnce) {
    UnconfirmedSave::remember("p-1", kSent);
    nextLaunch();
    EXPECT_EQ(UnconfirmedSave::takeNewerThan("p-1", &kOlder), kSent);
    nextLaunch();
    EXPECT_EQ(UnconfirmedSave::takeNewerThan("p-1", &kOlder), std::nullopt) << "taken once, then gone";
}

TEST_F(UnconfirmedSaveTest, NothingIsOfferedWhenTheSaveWasConfirmedOrTheServerHoldsItOrItIsAnotherPlayers) {
    const struct {
        const char* what;
        bool confirmed;
        const char* loadingPlayer;
        const std::string* onServer;
    } cases[] = {
        {"confirmed before the program ended", true, "p-1", &kOlder},
        {"the server already holds it, in another layout", false, "p-1", &kSentInAnotherLayout},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UnconfirmedSave::remember("p-1", kSent);
        if (c.confirmed)
            UnconfirmedSave::confirm(kSent);
        nextLaunch();
        EXPECT_EQ(UnconfirmedSave::takeNewerThan(c.loadingPlayer, c.onServer), std::nullopt);
        nextLaunch();
        EXPECT_EQ(UnconfirmedSave::takeNewerThan("p-1", &kOlder), std::nullopt) << "and it is not kept";
    }
}

// Two players on one device: each one's document waits for that player's own load, whatever the other's
// loads and saves do meanwhile.
TEST_F(UnconfirmedSaveTest, EachPlayersDocumentWaitsForThatPlayersLoad) {
    const std::string secondPlayers = R"({"playerId":"p-2","level_easy":1,"level_normal":2,"level_hard":1})";
    UnconfirmedSave::remember("p-1", kSent);
    nextLaunch();
    EXPECT_EQ(UnconfirmedSave::takeNewerThan("p-2", nullptr), std::nullopt)
        << "not offered to another player";
    UnconfirmedSave::remember("p-2", secondPlayers);
    UnconfirmedSave::confirm(secondPlayers);
    UnconfirmedSave::remember("p-2", secondPlayers);
    nextLaunch();
    EXPECT_EQ(UnconfirmedSave::takeNewerThan("p-2", &kOlder), secondPlayers);
    nextLaunch();
    EXPECT_EQ(UnconfirmedSave::takeNewerThan("p-1", &kOlder), kSent)
        << "kept through the other's load and saves";
    EXPECT_EQ(UnconfirmedSave::takeNewerThan("p-1", &kOlder), std::nullopt);
    EXPECT_EQ(UnconfirmedSave::takeNewerThan("p-2", &kOlder), std::nullopt);
}

// A settings file written when a single player's document was kept under two keys still offers it.
TEST_F(UnconfirmedSaveTest, ADocumentKeptInTheSinglePlayerLayoutIsStillOffered) {
    UserDefault::getInstance()->setStringForKey("UNCONFIRMED_SAVE_PLAYER_ID", "p-1");
    UserDefault::getInstance()->setStringForKey("UNCONFIRMED_SAVE_GAME_DATA", kSent);
    nextLaunch();
    UnconfirmedSave::remember("p-2", kOlder);
    nextLaunch();
    EXPECT_EQ(UnconfirmedSave::takeNewerThan("p-1", &kOlder), kSent);
    EXPECT_EQ(UnconfirmedSave::takeNewerThan("p-2", nullptr), kOlder);
    EXPECT_EQ(UserDefault::getInstance()->toJson(), "{}") << "nothing is left behind";
}

} // namespace
