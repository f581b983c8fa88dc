#include "ScreenFixture.h"

#include "Lib/common/UtilFunc.h"
#include "data/User.h"
#include "screens/UI_BatteryScreen.h"
#include "widgets/BatteryTimeAtlas.h"

#include "engine/Sprite.h"

#include <functional>

using rovix::test::HarnessOptions;
using rovix::test::ScreenFixture;

namespace {

class UI_BatteryScreenTest : public ScreenFixture {
protected:
    UI_BatteryScreen* battery() const { return watch()->getBatteryScreen(); }
    static long now() { return getSystemTimeWithSec(); }
    static std::string stored(const char* key) { return settings()->getStringForKey(key); }
    // The panel's state as if the last unit started charging `ago` seconds before now, then one refresh.
    void chargingSince(long count, long ago) {
        battery()->setBatteryCount(count);
        battery()->setLastStartTime(now() - ago);
        battery()->reflashTime(nullptr);
    }
    // Closes the app for `seconds` and starts it again: a new watch reads the two keys.
    void closeFor(long seconds) {
        // The clock moves before the restart, so the new panel already finds the time elapsed when
        // it reads the stored start.
        harness->moveClock(seconds);
        scene()->restartGame(scene());
        ASSERT_NE(battery(), nullptr);
    }
};

TEST_F(UI_BatteryScreenTest, AFirstStartIsFullAndStoresBothKeysAsText) {
    boot();
    EXPECT_EQ(battery()->getCount(), 5);
    EXPECT_EQ(battery()->getCountdownText(), "00:00");
    EXPECT_EQ(stored("BATTERY_COUNT"), "5");
    EXPECT_EQ(stored("LAST_START_TIME"), std::to_string(now()));
    for (int cell = 0; cell < 5; ++cell)
        EXPECT_FLOAT_EQ(battery()->getCellFill(cell), 100);
    EXPECT_EQ(named<engine::Sprite>(battery(), "alam_battery_full.png")->getOpacity(), 255);
    // An icon that does not apply is dimmed to 102 of 255, which is 40 percent.
    EXPECT_EQ(named<engine::Sprite>(battery(), "alam_battery_charging.png")->getOpacity(), 102);
    EXPECT_EQ(named<engine::Sprite>(battery(), "alam_infinity.png")->getOpacity(), 102);
}

TEST_F(UI_BatteryScreenTest, AUnitChargesInThreeHundredSecondsAndTheCellFillsMeanwhile) {
    boot();
    chargingSince(3, 299);
    EXPECT_EQ(battery()->getCountdownText(), "00:01");
    EXPECT_EQ(battery()->getCountdown()->getString(), "00:01");
    EXPECT_EQ(battery()->getCount(), 3);
    EXPECT_EQ(battery()->getRemainingSeconds(), 1);
    EXPECT_NEAR(battery()->getCellFill(3), 299.0f / 300 * 100, 1e-3);
    EXPECT_FLOAT_EQ(battery()->getCellFill(2), 100);
    EXPECT_FLOAT_EQ(battery()->getCellFill(4), 0);
    EXPECT_EQ(named<engine::Sprite>(battery(), "alam_battery_charging.png")->getOpacity(), 255);

    chargingSince(3, 300);
    EXPECT_EQ(battery()->getCount(), 4);
    EXPECT_EQ(battery()->getCountdownText(), "00:00");
    EXPECT_EQ(stored("BATTERY_COUNT"), "4");
    EXPECT_EQ(stored("LAST_START_TIME"), std::to_string(now()));
    // The tick that charges the unit draws the cells with the count from before it: cell 3 full, and the
    // next unit's cell 4 not yet charging.
    EXPECT_FLOAT_EQ(battery()->getCellFill(3), 100);
    EXPECT_FLOAT_EQ(battery()->getCellFill(4), 0);
    harness->stepSeconds(1);
    EXPECT_TRUE(battery()->getCountdownText() == "05:00" || battery()->getCountdownText() == "04:59")
        << battery()->getCountdownText();
    EXPECT_NEAR(battery()->getCellFill(4), 0, 0.5);
}

TEST_F(UI_BatteryScreenTest, UnitsChargeWhileTheAppIsClosed) {
    struct Case {
        const char* name;
        long count;
        long closedSeconds;
        long countAfter;
        long remainingAfterOneTick;
    };
    // 14 minutes are 840 seconds, two whole periods, so 2 units become 4. An hour would give 12
    // units, but the count stops at 5 and nothing remains to charge.
    const Case cases[] = {
        // The four minutes beyond two whole periods are lost: the fifth unit needs a full period.
        {"two units, 14 minutes", 2, 14 * 60, 4, 300},
        {"empty, an hour", 0, 3600, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case boots a fresh game, so no count or start time is left from the previous one.
        boot();
        battery()->setBatteryCount(c.count);
        battery()->setLastStartTime(now());
        closeFor(c.closedSeconds);
        EXPECT_EQ(battery()->getCount(), c.countAfter);
        harness->step(2);
        EXPECT_EQ(battery()->getRemainingSeconds(), c.remainingAfterOneTick);
        EXPECT_EQ(stored("BATTERY_COUNT"), std::to_string(c.countAfter));
    }
}

// A clock set back, or a stored time still to come, once locked the energy for as long as the clock went
// back: a day ahead showed 1444:57 and gave no unit for a day.
TEST_F(UI_BatteryScreenTest, AStoredTimeLaterThanNowChargesFromNow) {
    constexpr long kDay = 24 * 60 * 60;
    struct Case {
        const char* name;
        std::function<void()> setUp; // leaves a stored time later than now, with a unit charging
        long count;                  // while that unit charges
    };
    const Case cases[] = {
        {"stored a day ahead before the launch",
         [this] {
             boot([](engine::UserDefault* store) {
                 store->setStringForKey("BATTERY_COUNT", "3");
                 store->setStringForKey("LAST_START_TIME", std::to_string(HarnessOptions{}.epoch + kDay));
             });
         },
         3},
        {"the clock set back a day after a run spent a unit",
         [this] {
             boot();
             harness->signIn();
             scene()->selectorLeftButton(nullptr);
             ASSERT_TRUE(harness->stepUntil([] { return g_gameScene->getUiStatus() == UI_STATUS_PLAY; }));
             ASSERT_EQ(battery()->getCount(), 4);
             harness->moveClock(-kDay);
         },
         4},
        {"the clock set back 100 s while charging",
         [this] {
             boot();
             chargingSince(2, 0);
             harness->moveClock(-100);
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        c.setUp();
        harness->stepSeconds(3);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_LE(battery()->getRemainingSeconds(), 300);
        EXPECT_GT(battery()->getRemainingSeconds(), 280) << "the unit charges from about now";
        EXPECT_LE(battery()->getCountdown()->getString(), "05:00");
        EXPECT_EQ(battery()->getCount(), c.count);
        EXPECT_LE(std::stol(stored("LAST_START_TIME")), now()) << "the repaired time is stored";
        size_t lines = 0;
        for (size_t at = log.find("LAST_START_TIME"); at != std::string::npos;
             at = log.find("LAST_START_TIME", at + 1))
            ++lines;
        EXPECT_EQ(lines, 1u) << "one line names the key, not one a second:\n" << log;

        // 300 s from the tick that saw the clock go back, at most a second after the change.
        harness->stepSeconds(299);
        EXPECT_EQ(battery()->getCount(), c.count + 1) << "a unit within 300 s";
    }
}

// The game never writes these; a store edited by hand or damaged must not block or flood the energy.
TEST_F(UI_BatteryScreenTest, StoredValuesThatAreNotCountsReadAsSafeOnes) {
    struct Case {
        const char* name;
        const char* count;
        long ago; // -1: the stored time is "soon"
        long countAfter;
    };
    // In the first case -3 is read as 0, and 650 seconds hold two whole periods, so the count
    // becomes 2. The unreadable time fills the battery although the stored count is a valid 2.
    const Case cases[] = {
        {"a negative count is 0 and recharges from the stored time", "-3", 650, 2},
        {"a count that is not a number is full", "three", 10, 5},
        {"a time that is not a number is a first start", "2", -1, 5},
        {"a count above five is cut to five", "12", 10, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boot();
        // The strings go straight into the store, past the panel's setters, and take effect when
        // closeFor(0) restarts without moving the clock.
        settings()->setStringForKey("BATTERY_COUNT", c.count);
        settings()->setStringForKey("LAST_START_TIME", c.ago < 0 ? "soon" : std::to_string(now() - c.ago));
        closeFor(0);
        EXPECT_EQ(battery()->getCount(), c.countAfter);
        harness->step(2);
        EXPECT_EQ(stored("BATTERY_COUNT"), std::to_string(c.countAfter));
        // Whole periods only, so the next unit charges from now on; a full battery keeps its time at now.
        EXPECT_NEAR(std::stol(stored("LAST_START_TIME")), now(), 1);
    }
}

TEST_F(UI_BatteryScreenTest, TheUnlimitedIconFollowsTheBatteryItemInUse) {
    boot();
    harness->signIn();
    g_user->setItemCount(9, 1);
    g_user->setUsedFlag(9, true); // slot 9 holds the unlimited battery item
    // No refresh is called by hand here: 61 frames, just over a second, give the panel time to
    // notice the item by itself.
    harness->step(61);
    EXPECT_EQ(named<engine::Sprite>(battery(), "alam_infinity.png")->getOpacity(), 255);
    EXPECT_EQ(battery()->getCount(), 5);
}

// The panel as drawn: full; two units and the third half charged; and the second after a unit charged,
// when the cells still show the count of the tick before (the unit that charged fills its cell whole).
TEST_F(UI_BatteryScreenTest, ThePanelMatchesItsReferencePictures) {
    boot();
    const rovix::test::FramePixels::Box region = rovix::test::FramePixels(harness->view()).boxOf(battery());
    expectPicture("battery-full", region);
    chargingSince(2, 150);
    expectPicture("battery-charging", region);
    chargingSince(2, 300);
    expectPicture("battery-charged", region);
}

} // namespace
