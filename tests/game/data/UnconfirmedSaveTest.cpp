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
        {"another player signs in", false, "p-2", nullptr},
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

} // namespace
