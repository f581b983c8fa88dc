/*
 * The lane choice is checked first on hand-built traffic and then in a long simulated drive. The
 * first test calls safeLane directly and never lets the autoplay steer; the second leaves all
 * steering to it. Lanes run from 0 to 2, and the cases treat row 3 as the bottom row, where the
 * player's car is.
 */
#include "AutoplayFixture.h"

#include "app/GameApp.h"
#include "run/Config.h"
#include "run/ObjCar.h"
#include "run/UI_PlayScreen.h"
#include "scene/GameScene.h"
#include "watch/UI_Watch.h"

#include "engine/Director.h"

#include <gtest/gtest.h>

#include <set>

using rovix::desktop::Autoplay;

namespace {

// A run started from the title, the autoplay called before every frame as the session calls it.
class AutoplayTest : public rovix::test::AutoplayFixture {
protected:
    // The returned screen belongs to the watch; the tests keep only a plain pointer to it.
    UI_PlayScreen* startRun() {
        UI_Watch* watch = game.scene()->getUiWatch();
        watch->startGame(watch);
        return watch->getUiPlayScreen();
    }
};

TEST_F(AutoplayTest, TheBotPicksAFreeBottomCellWithTheFewestPresses) {
    UI_PlayScreen* screen = startRun();
    // Steps the game without the autoplay, so the start phase passes with no steering before the
    // cars are placed by hand.
    game.stepSeconds(UI_PlayScreen::kStartSeconds);
    ASSERT_TRUE(screen->isStarted());
    struct Case {
        const char* name;
        int playerLane;
        std::vector<std::pair<int, int>> cars; // lane, row
        int lane;
    };
    // In the third case lane 1 is blocked and lanes 0 and 2 are both one press away; the car at
    // row 2 of lane 0 tips the choice to lane 2.
    const Case cases[] = {
        {"a free lane is kept", 1, {{0, 3}, {2, 3}}, 1},
        {"the nearer free lane", 0, {{0, 3}, {2, 3}}, 1},
        {"both neighbours free: the one with row 2 free", 1, {{1, 3}, {0, 2}}, 2},
        {"two presses when only the far lane is free", 0, {{0, 3}, {1, 3}}, 2},
        {"cars above the bottom row do not count", 1, {{1, 2}, {1, 1}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one screen, so the cars of the case before must go first. Taking them
        // from the back until the list is empty avoids walking a list that is shrinking.
        while (!screen->getCars().empty())
            screen->removeCar(screen->getCars().back().get());
        // The car can only be moved by the selector buttons, one press at a time, until it is in
        // the lane the case asks for.
        while (screen->getCarPosition() != c.playerLane)
            screen->getCarPosition() < c.playerLane ? screen->selectorRightButton(nullptr)
                                                    : screen->selectorLeftButton(nullptr);
        for (const auto& [lane, row] : c.cars)
            screen->addCarAt(lane, row, false);
        EXPECT_EQ(Autoplay::safeLane(*screen), c.lane);
    }
}

// The bot drives through the watch keys: a run at top speed lasts, and it does steer.
TEST_F(AutoplayTest, AtTopSpeedTheBotDrivesThreeMinutesWithoutACrash) {
    g_config->setCurrentSpeed(UI_PlayScreen::kTopSpeed);
    UI_PlayScreen* screen = startRun();
    std::set<int> lanes;
    // 180 rounds of 60 frames make 10800 frames. Checking after each simulated second lets a
    // failure say when the run ended.
    for (int second = 0; second < 180; ++second) {
        play(1);
        ASSERT_EQ(game.uiStatus(), UI_STATUS_PLAY) << "after " << second << " s";
        ASSERT_EQ(game.scene()->getUiWatch()->getUiPlayScreen(), screen);
        lanes.insert(screen->getCarPosition());
    }
    EXPECT_EQ(lanes.size(), 3u) << "the bot used every lane";
    EXPECT_GT(g_config->getDistance(), 9.5f);
    // Over 180 seconds this asks for more than five traffic ticks a second, so a run whose traffic
    // stood still could not pass.
    EXPECT_GT(screen->getTrafficTicks(), 1000);
}

} // namespace
