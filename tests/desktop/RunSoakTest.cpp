// The soak: a new player's run from level 1 to 490 km, started from the title and steered by the autoplay
// through the watch keys, headless on the real game and the real game server. On the way it checks the
// level-ups, the notices, the speed and the roadside styles against the rules of the run, and at the end
// prints the simulated and the wall time. It takes a while, so CI runs it once, in the normal build.
#include "Autoplay.h"
#include "InputRouter.h"

#include "GameHarness.h"

#include "app/GameApp.h"
#include "data/User.h"
#include "run/Config.h"
#include "run/ObjNotice.h"
#include "run/ObjNoticeLevelUp.h"
#include "run/UI_PlayScreen.h"
#include "run/UI_SideLine.h"
#include "scene/GameScene.h"
#include "screens/Option.h"
#include "watch/UI_Watch.h"

#include "engine/Sprite.h"
#include "engine/TextureCache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include <unistd.h>

using rovix::desktop::Autoplay;
using rovix::desktop::InputRouter;
using rovix::test::GameHarness;

namespace {

constexpr float kGoalKm = 490;
constexpr long kTopLevel = 99;
constexpr float kKmPerMark = 5;
// A check that runs in the first traffic tick after a distance update: at 200 km/h the distance grows by
// 0.056 km a second.
constexpr float kKmPerUpdate = 200 * 0.277778f / 1000;

// The style whose picture the line shows, or -1.
int shownStyle(const engine::Sprite* line) {
    for (int style = 0; style < UI_SideLine::kStyleCount; ++style)
        for (int frame = 0; frame < 2; ++frame) {
            const engine::Texture2D* picture =
                engine::TextureCache::getInstance()->getTextureForKey(UI_SideLine::framePath(style, frame));
            if (picture && line && line->getTexture() == picture)
                return style;
        }
    return -1;
}

int clicks(const GameHarness& harness) {
    int count = 0;
    for (const engine::AudioCall& call : harness.audioCalls())
        count +=
            call.operation == "playEffect" && call.path.find("fx_select_cursor.mp3") != std::string::npos;
    return count;
}

// The settings store writes the battery's clock every simulated second; in memory that costs nothing.
void keepTheDataDirectoryInMemory() {
    namespace fs = std::filesystem;
    std::error_code error;
    if (fs::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0)
        setenv("TMPDIR", "/dev/shm", 1);
}

// A signed-in player on the title with the autoplay pressing the watch keys before every frame, as the
// headless session calls it.
class AutoplayedGame {
public:
    explicit AutoplayedGame(const char* player) {
        harness.launchToTitle();
        harness.signIn(player);
    }
    void step() {
        _autoplay.beforeFrame(_frame++);
        harness.step();
    }
    long frames() const { return _frame; }
    // The autoplay starts the run from the title; the battery pays for it once the save is confirmed.
    UI_PlayScreen* waitForRun() {
        while (!g_gameScene->getUiWatch()->getUiPlayScreen() && harness.seconds() < 30)
            step();
        return g_gameScene->getUiWatch()->getUiPlayScreen();
    }

    GameHarness harness;

private:
    InputRouter _input{harness.app(), {}};
    Autoplay _autoplay{_input};
    long _frame = 0;
};

} // namespace

TEST(RunSoak, ANewPlayerDrivesFromLevelOneTo490KmWithTheAutoplay) {
    keepTheDataDirectoryInMemory();
    const auto wallStart = std::chrono::steady_clock::now();
    AutoplayedGame game("Soak");
    GameHarness& harness = game.harness;
    const int mode = g_option->getMode();
    ASSERT_EQ(g_user->getLevel(mode), 1);
    auto step = [&] { game.step(); };
    UI_PlayScreen* play = game.waitForRun();
    ASSERT_NE(play, nullptr) << "no run started";
    const double runStart = harness.seconds();
    const int clicksBefore = clicks(harness);

    long level = 1;
    int levelUpNotices = 0;
    int distanceNotices = 0;
    int styleChanges = 0;
    int style = play->getLineStyle();
    const ObjNoticeLevelUp* levelUpNotice = nullptr;
    const ObjNotice* distanceNotice = nullptr;
    // Up to 490 km, the last level and its notice's crossing.
    while (g_config->getDistance() < kGoalKm || g_user->getLevel(mode) < kTopLevel ||
           play->isLevelUpPending()) {
        step();
        ASSERT_EQ(g_gameScene->getUiStatus(), UI_STATUS_PLAY) << "at " << g_config->getDistance() << " km";
        ASSERT_EQ(g_gameScene->getUiWatch()->getUiPlayScreen(), play);
        ASSERT_LT(g_config->getDistance(), kGoalKm + 10) << "level " << g_user->getLevel(mode);
        const float km = g_config->getDistance();

        // One level for each 5-km mark beyond the level reached, as soon as the run passes it.
        const long now = g_user->getLevel(mode);
        if (now != level) {
            ASSERT_EQ(now, level + 1) << "at " << km << " km";
            const float mark = kKmPerMark * static_cast<float>(level);
            EXPECT_GE(km, mark);
            EXPECT_LT(km - mark, kKmPerUpdate) << "level " << now;
            level = now;
        }

        // The level-up notice crosses the empty road with the player's car in the centre lane. The
        // distance notice of the same mark gives way to it, and for a player who levels up at every mark
        // that is every distance notice.
        if (play->getNotice() != distanceNotice) {
            distanceNotice = play->getNotice();
            distanceNotices += distanceNotice != nullptr;
        }
        if (play->getNoticeLevelUp() != levelUpNotice) {
            levelUpNotice = play->getNoticeLevelUp();
            levelUpNotices += levelUpNotice != nullptr;
        }
        if (levelUpNotice) {
            EXPECT_TRUE(play->getCars().empty());
            EXPECT_EQ(play->getCarPosition(), UI_PlayScreen::kCentreLane);
        }

        // The next roadside style at every 5-km mark, on both lines.
        if (play->getLineStyle() != style) {
            ++styleChanges;
            EXPECT_EQ(play->getLineStyle(), (style + 1) % UI_SideLine::kStyleCount);
            const float mark = kKmPerMark * std::floor(km / kKmPerMark);
            EXPECT_LT(km - mark, kKmPerUpdate) << "style " << play->getLineStyle();
            style = play->getLineStyle();
            EXPECT_EQ(shownStyle(play->getLeftLine()), style);
            EXPECT_EQ(shownStyle(play->getRightLine()), style);
        }

        if (harness.seconds() - runStart > UI_PlayScreen::kStartSeconds + 30) {
            ASSERT_FLOAT_EQ(g_config->getCurrentSpeed(), UI_PlayScreen::kTopSpeed) << "top speed after 30 s";
        }
    }

    const int marks = static_cast<int>(kGoalKm / kKmPerMark); // 98
    EXPECT_EQ(g_user->getLevel(mode), kTopLevel);
    EXPECT_EQ(levelUpNotices, marks);
    EXPECT_EQ(clicks(harness) - clicksBefore, 4 * marks) << "four clicks a notice";
    EXPECT_EQ(distanceNotices, 0);
    EXPECT_EQ(styleChanges, marks);
    EXPECT_EQ(play->getLineStyle(), marks % UI_SideLine::kStyleCount);

    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
    std::printf("soak: %.0f simulated s (%.1f km, level %ld, %ld frames) in %.1f wall s\n", harness.seconds(),
                static_cast<double>(g_config->getDistance()), g_user->getLevel(mode), game.frames(),
                wall.count());
}

// Hard mode lets crazy cars change lanes down to the row above the player's; the autoplay still reads the
// grid after every tick and keeps the player out of the way for half an hour at top speed.
TEST(RunSoak, InHardModeTheAutoplayDrivesHalfAnHourAtTopSpeedWithoutACrash) {
    keepTheDataDirectoryInMemory();
    constexpr double kMinutes = 30;
    const auto wallStart = std::chrono::steady_clock::now();
    AutoplayedGame game("Hard");
    GameHarness& harness = game.harness;
    g_option->setMode(2);
    g_option->setConfig();
    ASSERT_TRUE(g_config->isLaneChange());
    UI_PlayScreen* play = game.waitForRun();
    ASSERT_NE(play, nullptr) << "no run started";
    const double topSpeedFrom = harness.seconds() + UI_PlayScreen::kStartSeconds + 30;
    while (harness.seconds() < topSpeedFrom + kMinutes * 60) {
        game.step();
        ASSERT_EQ(g_gameScene->getUiStatus(), UI_STATUS_PLAY)
            << "crashed after " << harness.seconds() << " s at " << g_config->getDistance() << " km";
        ASSERT_EQ(g_gameScene->getUiWatch()->getUiPlayScreen(), play);
    }
    EXPECT_EQ(g_option->getMode(), 2);
    EXPECT_FLOAT_EQ(g_config->getCurrentSpeed(), UI_PlayScreen::kTopSpeed);
    EXPECT_GT(g_config->getDistance(), 100.0f);

    const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wallStart;
    std::printf("hard soak: %.0f simulated s (%.1f km) in %.1f wall s\n", harness.seconds(),
                static_cast<double>(g_config->getDistance()), wall.count());
}
