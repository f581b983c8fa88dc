// The game killed with SIGKILL while it plays headless, as fast as the machine allows: a script starts a run
// every two simulated seconds and nobody steers, so runs start and end (each saves the record to the server
// inside the game, and the battery panel writes the settings) many times a second and the kills land during
// both. Each time the settings file stays readable, and the next launch signs in silently and loads the
// record, without a notice.
#include "RovixProcess.h"
#include "TestPaths.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

using rovix::test::readFile;
using rovix::test::RovixProcess;

namespace {

namespace fs = std::filesystem;

TEST(KilledGame, SettingsStayReadableAndTheNextLaunchLoadsTheLastSavedRecord) {
    const std::string dir = rovix::test::makeTempDir("rovix-killed");
    std::mt19937 random(20261224);
    {
        std::ofstream script(dir + "/races.txt");
        for (int second = 3; second < 7200; second += 2)
            script << "at " << second << " key left\n";
    }
    // The first launch signs in (the bot answers the sign-in popup) and ends by itself.
    const rovix::test::RovixResult first =
        rovix::test::runRovix({"--headless", "--autoplay", "--seconds", "120", "--data-dir", "data"}, dir);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        RovixProcess rovix;
        ASSERT_TRUE(rovix.start({"--headless", "--data-dir", "data", "--script", "races.txt"}, dir));
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<>(150, 600)(random)));
        EXPECT_EQ(rovix.wait(std::chrono::seconds(0)).exitCode, -1) << "the game ended by itself";

        const std::string settings = dir + "/data/settings.json";
        ASSERT_TRUE(fs::exists(settings));
        EXPECT_TRUE(nlohmann::json::parse(readFile(settings), nullptr, false).is_object())
            << "a torn settings file: " << readFile(settings).substr(0, 200);
        EXPECT_FALSE(fs::exists(settings + ".broken"));

        const rovix::test::RovixResult next = rovix::test::runRovix(
            {"--headless", "--seconds", "4", "--data-dir", "data", "--dump", "next.json"}, dir);
        ASSERT_EQ(next.exitCode, 0) << next.err;
        const nlohmann::json state = nlohmann::json::parse(readFile(dir + "/next.json"), nullptr, false);
        EXPECT_EQ(state.value("signedIn", false), true);
        EXPECT_EQ(state["user"].value("loaded", false), true) << "the record did not load: " << next.err;
        EXPECT_EQ(state.value("popupStatus", -1), 0) << "a notice at launch: " << next.err;
    }
    std::error_code ignored;
    if (!testing::Test::HasFailure())
        fs::remove_all(dir, ignored);
}

} // namespace
