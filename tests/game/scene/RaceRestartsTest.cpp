// Five races, each ended by a crash and followed by the restart of the root layer, as a player plays through
// a full battery. In the sanitizer build the leak checker looks at this process when it ends: whatever the
// races and restarts leave unfreed fails the run.
#include "GameHarness.h"

#include "data/User.h"
#include "scene/GameScene.h"
#include "screens/UI_BatteryScreen.h"
#include "watch/UI_Watch.h"

#include <gtest/gtest.h>

using rovix::test::GameHarness;

TEST(RaceRestarts, FiveRacesWithARestartAfterEachSpendTheBatteryAndEndOnTheTitle) {
    GameHarness harness;
    harness.launchToTitle();
    harness.signIn("Rae");
    for (int race = 1; race <= UI_BatteryScreen::kMaxBatteryCount; ++race) {
        SCOPED_TRACE("race " + std::to_string(race));
        ASSERT_TRUE(harness.stepUntil([] { return g_user && g_user->isLoadedGameData(); }));
        harness.scene()->startGame();
        ASSERT_TRUE(harness.stepUntil([&harness] { return harness.uiStatus() == UI_STATUS_PLAY; }));
        // Nobody steers: the first car in the lane ends the race. A popup on the way (the continue offer)
        // is declined with the back key.
        for (int frame = 0; frame < 180 * 60 && harness.uiStatus() != UI_STATUS_RESULT; ++frame) {
            if (harness.popupStatus() != POPUP_NONE && frame % 30 == 0)
                harness.pressKey(engine::KeyCode::Back);
            else
                harness.step(1);
        }
        ASSERT_EQ(harness.uiStatus(), UI_STATUS_RESULT);
        harness.scene()->restartGame(harness.scene());
        ASSERT_EQ(harness.uiStatus(), UI_STATUS_TITLE);
        EXPECT_EQ(harness.scene()->getUiWatch()->getBatteryScreen()->getBatteryCount(),
                  UI_BatteryScreen::kMaxBatteryCount - race);
    }
}
