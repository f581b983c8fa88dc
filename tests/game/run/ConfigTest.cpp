/*
 * Pins the defaults of a new run configuration, then applies each mode from the options and checks
 * that only the lane-change tuning follows it.
 */
#include "RunFixture.h"

#include <gtest/gtest.h>

namespace {

using ConfigTest = rovix::test::RunFixture;

TEST_F(ConfigTest, AFreshConfigHoldsTheDefaultsUntilTheModeApplies) {
    Config* config = Config::allocObject();
    EXPECT_TRUE(config->isLaneChange());
    EXPECT_FLOAT_EQ(config->getChangeLaneProbability(), 15);
    EXPECT_FLOAT_EQ(config->getCurrentSpeed(), 0);
    EXPECT_FLOAT_EQ(config->getDistance(), 0);
}

TEST_F(ConfigTest, TheModeSetsTheTuningAndLeavesSpeedAndDistance) {
    struct Case {
        const char* name;
        int mode;
        bool laneChange;
        float probability;
    };
    // Each out-of-range mode follows one with other values (-1 after 25, 3 after 0), so a
    // setConfig that merely kept the old tuning would fail.
    const Case cases[] = {
        // A mode outside 0..2 (stored by hand only) plays as the normal mode, whatever came before.
        {"easy", 0, false, 0},       {"normal", 1, true, 15},
        {"hard", 2, true, 25},       {"below the modes is normal", -1, true, 15},
        {"easy again", 0, false, 0}, {"above the modes is normal", 3, true, 15},
    };
    // Set once, before the loop, and different from the defaults of 0, so a reset by any mode
    // would show.
    g_config->setCurrentSpeed(120);
    g_config->setDistance(3.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_option->setMode(c.mode);
        g_option->setConfig();
        EXPECT_EQ(g_config->isLaneChange(), c.laneChange);
        EXPECT_FLOAT_EQ(g_config->getChangeLaneProbability(), c.probability);
        EXPECT_FLOAT_EQ(g_config->getCurrentSpeed(), 120);
        EXPECT_FLOAT_EQ(g_config->getDistance(), 3.5f);
    }
}

} // namespace
