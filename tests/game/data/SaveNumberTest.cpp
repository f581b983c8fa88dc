// The number each save carries: it rises from save to save and across launches, and a settings file that
// lost it (or holds nonsense) still gives a number above every one sent before.
#include "data/SaveNumber.h"

#include "TestPaths.h"

#include "engine/Clock.h"
#include "engine/UserDefault.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using engine::Clock;
using engine::UserDefault;

// In whole seconds; the first test multiplies it by 1000 to compare it with a save number, which
// gives 1767258000000.
constexpr std::time_t kLaunch = 1767258000;

class SaveNumberTest : public testing::Test {
protected:
    void SetUp() override {
        _dir = rovix::test::makeTempDir("rovix-save-number");
        Clock::followSimulatedTime(kLaunch);
        nextLaunch();
    }
    void TearDown() override {
        UserDefault::destroyInstance();
        Clock::useRealTime();
        std::filesystem::remove_all(_dir);
    }

    // Drops the settings singleton and opens the same file with a new one, so a number carries
    // over only through what was stored. SetUp also needs it, to point the settings at this test's
    // own directory.
    void nextLaunch() {
        UserDefault::destroyInstance();
        UserDefault::getInstance()->setFilePath(settingsFile());
    }
    std::string settingsFile() const { return _dir + "/settings.json"; }

    std::string _dir;
};

TEST_F(SaveNumberTest, RisesFromSaveToSaveAndAcrossLaunchesWhileTheClockStandsStill) {
    const std::int64_t first = SaveNumber::next();
    const std::int64_t second = SaveNumber::next();
    nextLaunch();
    const std::int64_t third = SaveNumber::next();
    EXPECT_GE(first, std::int64_t{kLaunch} * 1000);
    // With the clock fixed, the step of exactly one has to come from the stored counter, not from
    // the time.
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(third, second + 1);
}

TEST_F(SaveNumberTest, ALostOrBrokenCounterStillStartsAboveTheNumbersSentBefore) {
    // In order: no entry at all (the loop writes none for the empty text), no digits, a negative
    // number, digits with letters after them, and a number too large for 64 bits.
    const char* const broken[] = {"", "lost", "-5", "12abc", "99999999999999999999999"};
    std::int64_t last = 0;
    std::time_t clock = kLaunch;
    for (const char* stored : broken) {
        SCOPED_TRACE(stored);
        for (int i = 0; i < 5; ++i)
            last = SaveNumber::next();
        // The old instance goes before its file, so the new one starts without the earlier
        // counter.
        UserDefault::destroyInstance();
        std::filesystem::remove(settingsFile());
        UserDefault::getInstance()->setFilePath(settingsFile());
        if (*stored)
            UserDefault::getInstance()->setStringForKey("SAVE_NUMBER", stored);
        // A minute adds 60000 in milliseconds, while the five saves before it step by one each, so
        // the clock alone can lift the next number above them.
        Clock::followSimulatedTime(clock += 60); // the reinstall takes a while
        EXPECT_GT(SaveNumber::next(), last);
    }
}

} // namespace
