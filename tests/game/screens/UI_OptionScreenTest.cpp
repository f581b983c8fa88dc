/*
 * Drives the option menu through the scene's left, right and option selectors and checks what a
 * press changes: the stored settings, the shared g_option and g_config, the volumes, the visible
 * pictures and the calls to the host. A test boots first, with a lambda that fills the store when
 * it needs other values than a first start, and then opens the menu. In the menu left moves the
 * cursor one row on, right acts on the row under it, and the option selector closes it. Outside
 * the menu the same left selector starts a run or restarts after a result, so the order of calls
 * decides what a press means.
 */
#include "ScreenFixture.h"

#include "app/GameApp.h"
#include "data/User.h"
#include "run/Config.h"
#include "run/UI_ControlPad.h"
#include "run/UI_PlayScreen.h"
#include "screens/Option.h"
#include "screens/UI_OptionScreen.h"
#include "screens/UI_RankingScreen.h"
#include "screens/UI_TitleScreen.h"
#include "widgets/KmAtlas.h"

#include "engine/AudioEngine.h"
#include "engine/HttpClient.h"
#include "engine/Label.h"
#include "engine/Sprite.h"

using rovix::test::ScreenFixture;

namespace {

// menu() asks the watch anew on each call, because closing the menu makes it null. Pictures found
// in the menu belong to that one opening and have to be looked up again after the next.
class UI_OptionScreenTest : public ScreenFixture {
protected:
    UI_OptionScreen* menu() const { return watch()->getUiOptionScreen(); }
    // Call it only with the menu closed, since the same selector closes an open one. A failed
    // ASSERT leaves this helper alone, and the calling test runs on.
    void openMenu() {
        scene()->selectorOptionButton(nullptr);
        ASSERT_NE(menu(), nullptr);
        ASSERT_EQ(scene()->getUiStatus(), UI_STATUS_OPTION);
    }
    void left() { scene()->selectorLeftButton(nullptr); }
    void right() { scene()->selectorRightButton(nullptr); }
    // Needs the title with the menu closed: with the menu open, left would move the cursor. Play
    // status does not come with the press itself, so the scene is stepped until it does.
    void startRun() {
        harness->signIn();
        scene()->selectorLeftButton(nullptr);
        ASSERT_TRUE(harness->stepUntil([] { return g_gameScene->getUiStatus() == UI_STATUS_PLAY; }));
    }
    // The row pictures of the menu that are visible, by frame name.
    std::vector<std::string> visibleRowPictures(const std::vector<std::string>& names) const {
        // The result keeps the order of the given names and leaves out pictures that are hidden or
        // do not exist. Comparing it with a list of one name therefore proves that the others are
        // not showing.
        std::vector<std::string> shown;
        for (const std::string& name : names)
            if (auto* picture = named(menu(), name); picture && picture->isVisible())
                shown.push_back(name);
        return shown;
    }
    // Moves the player's car, with the watch's arrow buttons, out of a lane whose bottom cell is taken.
    void steerClear() {
        // Does nothing without a play screen, outside play status or while the car's own lane is
        // free, so it can be called on every step.
        UI_PlayScreen* play = watch()->getUiPlayScreen();
        if (!play || scene()->getUiStatus() != UI_STATUS_PLAY ||
            play->isEmptPosition(play->getCarPosition(), 3))
            return;
        // Takes the first free lane counted from 0, not the nearest one. With all three taken the
        // car stays where it is.
        for (int lane = 0; lane < 3; ++lane) {
            if (!play->isEmptPosition(lane, 3))
                continue;
            // Lanes 0 to 2 are at most two presses apart, and the limit also ends the loop if a
            // press does not move the car. From lane 2 to lane 0 it presses left twice, reading
            // the position again before each press.
            for (int presses = 0; presses < 2 && play->getCarPosition() != lane; ++presses)
                play->getCarPosition() < lane ? right() : left();
            return;
        }
    }
    // Both volumes are read from the audio engine, not from g_option, so a test sees whether the
    // setting got through to the sound.
    float musicVolume() const { return engine::AudioEngine::getInstance()->getBackgroundMusicVolume(); }
    float effectsVolume() const { return engine::AudioEngine::getInstance()->getEffectsVolume(); }
};

// The index is the sound level: level 0 has the "none" picture and level n the picture numbered n
// - 1, so level 3 shows option_sound_2.png.
const std::vector<std::string> kSoundPictures = {"option_sound_none.png", "option_sound_0.png",
                                                 "option_sound_1.png",    "option_sound_2.png",
                                                 "option_sound_3.png",    "option_sound_4.png"};

TEST_F(UI_OptionScreenTest, AFirstStartStoresTheDefaultsAtOnceAtHalfVolumeInNormalMode) {
    boot();
    // The fallback passed to each getter differs from the expected value, true against false and
    // -9 against 3 or 1. A key that was not stored fails here instead of passing through its
    // fallback.
    EXPECT_FALSE(settings()->getBoolForKey("backlight", true));
    EXPECT_EQ(settings()->getIntegerForKey("sound", -9), 3);
    EXPECT_FALSE(settings()->getBoolForKey("alwaysonlcd", true));
    EXPECT_EQ(settings()->getIntegerForKey("mode", -9), 1);
    // Levels 1 to 5 spread evenly over the volume, (level - 1) / 4: the default level 3 gives 2 /
    // 4 = 0.5, level 1 silence and level 5 full volume.
    EXPECT_FLOAT_EQ(musicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(effectsVolume(), 0.5f);
    EXPECT_TRUE(g_config->isLaneChange());
    EXPECT_FLOAT_EQ(g_config->getChangeLaneProbability(), 15);
}

TEST_F(UI_OptionScreenTest, TheSoundRowWalksOneToFiveAndSetsTheVolumeOfEachLevel) {
    // Starts at the top level, so the first press on the sound row shows the step from 5 back to
    // 1, not to 0.
    boot([](engine::UserDefault* store) {
        store->setIntegerForKey("mode", 1);
        store->setIntegerForKey("sound", 5);
    });
    EXPECT_FLOAT_EQ(musicVolume(), 1.0f);
    openMenu();
    EXPECT_EQ(visibleRowPictures(kSoundPictures), std::vector<std::string>{"option_sound_4.png"});
    left(); // the sound row
    ASSERT_EQ(menu()->getMenuCursor(), UI_OptionScreen::kRowSound);
    struct Press {
        int value;
        float volume;
        const char* picture;
        const char* musicOnClose; // empty: the music stops
    };
    // Level 1 has volume 0 and starts no music when the menu closes; from level 2 on the title
    // music plays again.
    const Press presses[] = {{1, 0.0f, "option_sound_0.png", ""},
                             {2, 0.25f, "option_sound_1.png", "bgm_title.mp3"},
                             {3, 0.5f, "option_sound_2.png", "bgm_title.mp3"}};
    for (const Press& press : presses) {
        SCOPED_TRACE(press.value);
        // Counted after the cursor has reached the sound row, so effects of moving it do not mix
        // with the two of the right press.
        const size_t effects = effectsPlayed().size();
        right();
        EXPECT_EQ(g_option->getSoundValue(), press.value);
        EXPECT_EQ(settings()->getIntegerForKey("sound"), press.value);
        EXPECT_FLOAT_EQ(musicVolume(), press.volume);
        EXPECT_FLOAT_EQ(effectsVolume(), press.volume);
        EXPECT_EQ(visibleRowPictures(kSoundPictures), std::vector<std::string>{press.picture});
        EXPECT_EQ(effectsPlayed().size(), effects + 2)
            << "the select effect, then once more at the new level";

        // Taken before closing, so the comparison below sees only the music that the closing
        // itself starts.
        const size_t music = musicPlayed().size();
        scene()->selectorOptionButton(nullptr); // close
        const std::vector<std::string> played = musicPlayed();
        if (*press.musicOnClose) {
            ASSERT_EQ(played.size(), music + 1);
            EXPECT_EQ(played.back(), press.musicOnClose);
        } else {
            EXPECT_EQ(played.size(), music) << "no music below level 2";
        }
        // A reopened menu starts on the backlight row again, so one left press is needed to get
        // back to the sound row for the next case.
        openMenu();
        left();
    }
}

TEST_F(UI_OptionScreenTest, SoundLevelZeroStaysZeroWithoutVolumeOrSecondEffect) {
    boot([](engine::UserDefault* store) {
        store->setIntegerForKey("mode", 1);
        store->setIntegerForKey("sound", 0);
    });
    // Looks through the recorded calls since the boot: at level 0 the music volume is not set to
    // 0, it is not set at all.
    for (const engine::AudioCall& call : harness->audioCalls())
        EXPECT_NE(call.operation, "setBackgroundMusicVolume");
    EXPECT_TRUE(musicPlayed().empty()) << "the title plays no music at level 0";
    openMenu();
    EXPECT_EQ(visibleRowPictures(kSoundPictures), std::vector<std::string>{"option_sound_none.png"});
    left();
    const size_t effects = effectsPlayed().size();
    right();
    EXPECT_EQ(g_option->getSoundValue(), 0);
    // One effect here, where a press that changes the level gives two: there is no new level to
    // let the player hear.
    EXPECT_EQ(effectsPlayed().size(), effects + 1);
    EXPECT_EQ(visibleRowPictures(kSoundPictures), std::vector<std::string>{"option_sound_none.png"});
}

TEST_F(UI_OptionScreenTest, FromTheTitleTheCursorWalksOverTheModeRowAndTheRightButtonStepsTheMode) {
    boot();
    openMenu();
    EXPECT_EQ(named(menu(), "option_exit_ok.png"), nullptr) << "no end of the run on the title's menu";
    std::vector<int> rows;
    // Five presses over four rows, so the list also shows the step from the last row back to row
    // 0.
    for (int press = 0; press < 5; ++press) {
        left();
        rows.push_back(menu()->getMenuCursor());
    }
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3, 0, 1}));
    const float s = g_fExScale;
    // The loop left the cursor on row 1, so two more presses reach row 3.
    left();
    left(); // the mode row
    auto* easy = named(menu(), "option_mode_easy.png");
    ASSERT_NE(easy, nullptr);
    expectAt(named(menu(), "optionCursor"), 195 * s, easy->getPositionY() + 2 * s);

    const std::vector<std::string> modes = {"option_mode_easy.png", "option_mode_normal.png",
                                            "option_mode_hard.png"};
    struct Step {
        int mode;
        bool laneChange;
        float probability;
        const char* picture;
    };
    // A first start is in normal mode, 1, so three presses give 2, then 0, then 1 again. Lane
    // changes and their probability have to follow in g_config at once, without closing the menu.
    const Step steps[] = {{2, true, 25, "option_mode_hard.png"},
                          {0, false, 0, "option_mode_easy.png"},
                          {1, true, 15, "option_mode_normal.png"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.mode);
        right();
        EXPECT_EQ(g_option->getMode(), step.mode);
        EXPECT_EQ(settings()->getIntegerForKey("mode"), step.mode);
        EXPECT_EQ(g_config->isLaneChange(), step.laneChange);
        EXPECT_FLOAT_EQ(g_config->getChangeLaneProbability(), step.probability);
        EXPECT_EQ(visibleRowPictures(modes), std::vector<std::string>{step.picture});
        EXPECT_TRUE(named(menu(), "levelBox" + std::to_string(step.mode))->isVisible());
    }
}

// The game never writes a mode outside 0..2; one stored by hand once gave a level-up notice at every 5-km
// mark while the level stayed 01.
TEST_F(UI_OptionScreenTest, AStoredModeOutsideZeroToTwoPlaysAndShowsAsTheNormalMode) {
    boot([](engine::UserDefault* store) { store->setIntegerForKey("mode", 7); });
    EXPECT_TRUE(g_config->isLaneChange());
    EXPECT_FLOAT_EQ(g_config->getChangeLaneProbability(), 15);
    openMenu();
    EXPECT_EQ(visibleRowPictures({"option_mode_easy.png", "option_mode_normal.png", "option_mode_hard.png"}),
              std::vector<std::string>{"option_mode_normal.png"});
    EXPECT_TRUE(named(menu(), "levelBox1")->isVisible());
    scene()->selectorOptionButton(nullptr);
    ASSERT_EQ(menu(), nullptr);

    startRun();
    harness->stepSeconds(UI_PlayScreen::kStartSeconds);
    // Just short of the 5-km mark, so that the run soon passes it and still ends the test well
    // below the 10-km mark.
    g_config->setDistance(4.99f);
    int notices = 0;
    bool shown = false;
    // The play screen is looked up on each call, because it is gone once a run has ended and a
    // pointer kept from before would dangle.
    auto levelUpShown = [] {
        UI_PlayScreen* play = g_gameScene->getUiWatch()->getUiPlayScreen();
        return play && play->getNoticeLevelUp() != nullptr;
    };
    // Past the 5-km mark, until its notice has crossed the road and a few seconds more.
    double quietSince = -1;
    // The condition is evaluated again as the scene steps, so it also does work: it steers the
    // car, counts notices and times the quiet after the first. A crash would end the run before
    // the count means anything.
    ASSERT_TRUE(harness->stepUntil(
        [&] {
            steerClear();
            const bool now = levelUpShown();
            // Counts a notice only when it appears, not on every step it stays: shown on steps 10
            // to 50, it adds 1 at step 10 and nothing afterwards. The update of shown has to come
            // after the count.
            notices += now && !shown;
            shown = now;
            if (notices > 0 && !now && quietSince < 0)
                quietSince = harness->seconds();
            // Counting goes on during these five seconds, so a second notice for the same mark
            // would raise the count to 2.
            return quietSince >= 0 && harness->seconds() - quietSince > 5;
        },
        60));
    EXPECT_EQ(notices, 1);
    ASSERT_EQ(scene()->getUiStatus(), UI_STATUS_PLAY) << "the run goes on";
    // Beyond 10 km a second notice would be due, and the count of one would prove nothing.
    EXPECT_LT(g_config->getDistance(), 10);
    // The level rises under index 1, the normal mode that stands in for the stored 7; the levels
    // of the other two modes stay at 1.
    EXPECT_EQ(g_user->getLevel(1), 2);
    EXPECT_EQ(g_user->getLevel(0), 1);
    EXPECT_EQ(g_user->getLevel(2), 1);
    EXPECT_EQ(watch()->getUiPlayScreen()->getControlPad()->getLevelAtlas()->getString(), "02");
}

TEST_F(UI_OptionScreenTest, TheLevelBoxesShowTheLevelOfEachModeWithTwoDigits) {
    boot();
    harness->signIn();
    // Raises the hard mode alone, so a box that read the level of another mode would show 01 in
    // place of 07.
    g_user->setLevel(2, 7);
    openMenu();
    const char* expected[] = {"01", "01", "07"};
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE(mode);
        auto* digits = named<KmAtlas>(named(menu(), "levelBox" + std::to_string(mode)), "levelDigits");
        ASSERT_NE(digits, nullptr);
        EXPECT_EQ(digits->getString(), expected[mode]);
        expectAt(digits, 7 * g_fExScale, 2 * g_fExScale);
    }
}

TEST_F(UI_OptionScreenTest, TogglingTheBacklightLightsTheMenuAndTheHiddenTitleAtOnce) {
    boot();
    UI_TitleScreen* title = watch()->getUiTitleScreen();
    EXPECT_FALSE(title->isBackLightScreen());
    openMenu();
    EXPECT_FALSE(title->isVisible()) << "the title waits hidden behind the menu";
    // The menu opens with the cursor on the backlight row, so right toggles it without a left
    // press before.
    right(); // the backlight row
    EXPECT_TRUE(g_option->isOnBackLight());
    EXPECT_TRUE(settings()->getBoolForKey("backlight"));
    EXPECT_TRUE(menu()->isBackLightScreen());
    EXPECT_TRUE(title->isBackLightScreen());
    EXPECT_TRUE(named(menu(), "option_backlight_on.png")->isVisible());
    EXPECT_FALSE(named(menu(), "option_backlight_off.png")->isVisible());
    right();
    EXPECT_FALSE(menu()->isBackLightScreen());
    EXPECT_FALSE(title->isBackLightScreen());
}

TEST_F(UI_OptionScreenTest, TheAlwaysOnRowTellsTheHost) {
    boot();
    openMenu();
    left();
    left();
    // The host may have been told the setting before this press, so the test asks for more calls
    // than before and checks the last one.
    const size_t calls = harness->host().callsNamed("setAlwayOnLcd").size();
    right();
    EXPECT_TRUE(g_option->isAlwaysOnLcd());
    EXPECT_TRUE(settings()->getBoolForKey("alwaysonlcd"));
    const auto after = harness->host().callsNamed("setAlwayOnLcd");
    ASSERT_GT(after.size(), calls);
    EXPECT_EQ(after.back().args[0], "true");
}

TEST_F(UI_OptionScreenTest, DuringARunTheMenuPausesItSkipsTheModeRowAndResumesOnClosing) {
    boot();
    startRun();
    // This pointer stays valid across opening and closing the menu: the run is paused and hidden,
    // not rebuilt, which the checks after the closing rely on.
    UI_PlayScreen* play = watch()->getUiPlayScreen();
    harness->stepSeconds(UI_PlayScreen::kStartSeconds); // past the start lights: the game music plays
    ASSERT_EQ(musicPlayed().back(), "bgm_game_0.mp3");
    const size_t music = musicPlayed().size();
    openMenu();
    ASSERT_FALSE(harness->audioCalls().empty());
    EXPECT_EQ(harness->audioCalls().back().operation, "stopBackgroundMusic")
        << "no music while the menu is open";
    EXPECT_EQ(menu()->getSender(), play);
    EXPECT_TRUE(play->isPaused());
    EXPECT_FALSE(play->isVisible());
    EXPECT_EQ(named(menu(), "option_mode_easy.png"), nullptr) << "the mode cannot change during a run";
    std::vector<int> rows;
    for (int press = 0; press < 5; ++press) {
        left();
        rows.push_back(menu()->getMenuCursor());
    }
    // Row 3, the mode row, is left out and row 4, the end of the run, takes its place, so the
    // cursor goes from 2 to 4 and then to 0.
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 4, 0, 1}));
    scene()->selectorOptionButton(nullptr);
    EXPECT_EQ(menu(), nullptr);
    EXPECT_EQ(scene()->getUiStatus(), UI_STATUS_PLAY);
    EXPECT_FALSE(play->isPaused());
    EXPECT_TRUE(play->isVisible());
    // Closing starts the game music exactly once more, since opening the menu had stopped it.
    ASSERT_EQ(musicPlayed().size(), music + 1);
    EXPECT_EQ(musicPlayed().back(), "bgm_game_0.mp3");
}

// Ending the run from the menu gives the same end as a crash without continue: the ranking records the
// run, the bests rise, the leaderboard gets the new best and the record (with any level reached) is saved.
TEST_F(UI_OptionScreenTest, EndingTheRunFromTheMenuRecordsItLikeACrash) {
    boot();
    startRun();
    // Distance, speed and level are set directly, and the scene is not stepped before the run
    // ends, so the stored entry can be compared digit for digit.
    g_config->setDistance(3.5f);
    g_config->setCurrentSpeed(120);
    g_user->setLevel(1, 2);
    openMenu();
    left();
    left();
    left();
    ASSERT_EQ(menu()->getMenuCursor(), UI_OptionScreen::kRowEndRun);
    right();
    EXPECT_EQ(menu(), nullptr);
    EXPECT_EQ(watch()->getUiPlayScreen(), nullptr);
    UI_RankingScreen* ranking = watch()->getUiRankingScreen();
    ASSERT_NE(ranking, nullptr);
    EXPECT_EQ(scene()->getUiStatus(), UI_STATUS_RESULT);
    // Rows count from 0 and stored positions from 1. The 3.50 km fall between the 5.00 and 3.00 of
    // the default table, which gives row 1 and the key ranking2.
    EXPECT_EQ(ranking->getNewRow(), 1);
    EXPECT_EQ(settings()->getStringForKey("ranking2"), "2|120.0|3.50|1");
    EXPECT_FLOAT_EQ(settings()->getFloatForKey("KEY_MAX_DISTANCE"), 3.5f);
    EXPECT_FLOAT_EQ(settings()->getFloatForKey("KEY_MAX_NORMAL_DISTANCE"), 3.5f);
    const auto submitted = harness->host().callsNamed("submitReaderBoradScroe");
    ASSERT_FALSE(submitted.empty());
    EXPECT_EQ(submitted.back().args[0], "1");
    EXPECT_EQ(submitted.back().args[1], "3.5");
    EXPECT_GT(engine::HttpClient::requestsInFlight(), 0) << "the record is being saved";
    // The restart has to wait for the save to finish, or the level read back below could be the
    // old one.
    ASSERT_TRUE(harness->stepUntil([] { return g_gameScene->getLoadingCount() == 0; }));

    // The saved level comes back with the record after the restart.
    scene()->selectorLeftButton(nullptr);
    // The condition checks g_user for null first, because the restart may leave a time without a
    // user.
    ASSERT_TRUE(harness->stepUntil(
        [] { return g_user && g_user->isLoadedGameData() && g_gameScene->getLoadingCount() == 0; }));
    EXPECT_EQ(g_user->getLevel(1), 2);
}

TEST_F(UI_OptionScreenTest, TheMenuIsLaidOutFromTheBottomRowUp) {
    boot();
    openMenu();
    const float s = g_fExScale;
    const float gap = 7 * s;
    // Each row stands on the one below: its y is the previous y plus that picture's height plus
    // the gap. With a picture 20 high, the second row would be at 74 + 20 + 7 = 101, before
    // scaling.
    float y = 74 * s;
    const char* rows[] = {"option_mode_easy.png", "option_alwaysonlcd_on.png", "option_sound_0.png",
                          "option_backlight_on.png"};
    for (const char* row : rows) {
        SCOPED_TRACE(row);
        // Hidden pictures are found too: a first start shows the normal mode, yet the easy picture
        // gives the position of the mode row.
        auto* picture = named(menu(), row);
        expectAt(picture, 25 * s, y);
        y += picture->getContentSize().height + gap;
    }
    expectAt(named(menu(), "levelBox0"), 25 * s + 136 * s, 74 * s);
    expectAt(named(menu(), "optionCursor"), 195 * s,
             named(menu(), "option_backlight_on.png")->getPositionY() + 2 * s);
    auto* strip = named(menu(), "interfaceStrip");
    expectAt(strip, (menu()->getContentSize().width - strip->getContentSize().width) / 2, 4 * s);
    auto* build = named<engine::Label>(strip, "buildLabel");
    ASSERT_NE(build, nullptr);
    // The label is compared as a literal, so a new build label has to be changed here as well.
    EXPECT_EQ(build->getString(), "B.1038");
    expectAt(build, 120 * s, 3 * s);
}

TEST_F(UI_OptionScreenTest, TheMenuBuildsItsOwnRoadsideLines) {
    boot();
    openMenu();
    harness->step(1); // the lines show their first frame once their animation runs
    EXPECT_EQ(roadsideLines(menu()).size(), 2u);
}

TEST_F(UI_OptionScreenTest, TheMenuMatchesItsReferencePicturesPlainBacklitAndFromARun) {
    boot();
    openMenu();
    expectPicture("option-menu", dialRegion());
    right();
    expectPicture("option-menu-backlit", dialRegion());
    // Switches the backlight off again, because the setting is stored and would light the picture
    // taken from the run too.
    right();
    scene()->selectorOptionButton(nullptr);
    ASSERT_EQ(menu(), nullptr);
    startRun();
    harness->stepSeconds(UI_PlayScreen::kStartSeconds);
    openMenu();
    expectPicture("option-menu-from-a-run", dialRegion());
}

} // namespace
