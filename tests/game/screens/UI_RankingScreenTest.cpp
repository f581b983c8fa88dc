/*
 * Checks the result screen and its table of five: how a run enters it, how a damaged table is
 * repaired, what is stored and submitted, and how the rows are drawn. A test boots, often with a
 * store prepared by a lambda, and then calls showResult, which puts a run into g_config and
 * g_option and shows the screen. Showing it ranks the run, updates the bests and writes the table
 * back, so the store and the host's recorded calls can be read right afterwards. Entries are text,
 * position|speed|distance|mode, ordered by falling distance; rows count from 0, positions from 1.
 */
#include "ScreenFixture.h"

#include "app/GameApp.h"
#include "run/Config.h"
#include "run/UI_ControlPad.h"
#include "screens/Option.h"
#include "screens/UI_RankingScreen.h"
#include "screens/UI_TitleScreen.h"
#include "widgets/KmAtlas.h"

#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

#include <algorithm>

using rovix::test::ScreenFixture;

namespace {

class UI_RankingScreenTest : public ScreenFixture {
protected:
    // Stands in for a played run. The three values have to be set before the screen is shown,
    // because it takes the result from them while it is being set up. The mode is passed on
    // unchecked, so a test can also hand in one outside 0..2.
    UI_RankingScreen* showResult(float distance, float speed, int mode) {
        g_config->setDistance(distance);
        g_config->setCurrentSpeed(speed);
        g_option->setMode(mode);
        watch()->showRankingScreen();
        return watch()->getUiRankingScreen();
    }
    static std::vector<std::string> storedTable() {
        std::vector<std::string> rows;
        for (int position = 1; position <= 5; ++position)
            rows.push_back(settings()->getStringForKey("ranking" + std::to_string(position)));
        return rows;
    }
    // Gives each submission since the boot as "mode distance", such as "0 0.62", including those
    // the title made. A test that stores bests beforehand has to compare counts.
    std::vector<std::string> submitted() const {
        std::vector<std::string> pairs;
        for (const auto& call : harness->host().callsNamed("submitReaderBoradScroe"))
            pairs.push_back(call.args[0] + " " + call.args[1]);
        return pairs;
    }
};

// The index is the mode: 0 easy, 1 normal, 2 hard.
const char* const kModePictures[] = {"ranking_easy.png", "ranking_normal.png", "ranking_hard.png"};

// Compares the sprite's frame with the cached one of that name. A null node, a node that is no
// sprite and a sprite without a frame all give false; without the frame check, a missing frame and
// an unknown name would compare as equal nulls.
bool shows(const engine::Node* node, const char* frame) {
    const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
    return sprite && sprite->getSpriteFrame() &&
           sprite->getSpriteFrame() == engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame);
}

// The table of a new device. Its distances, 5.00, 3.00, 2.00, 1.00 and 0.50, decide the row each
// test below expects.
const std::vector<std::string> kDefaultTable = {"1|200.0|5.00|2", "2|200.0|3.00|2", "3|140.0|2.00|1",
                                                "4|80.0|1.00|1", "5|60.0|0.50|0"};

TEST_F(UI_RankingScreenTest, AResultEntersTheTableRaisesTheBestsAndSubmitsANewBestOfItsMode) {
    struct Case {
        const char* name;
        float distance, speed;
        int mode;
        int newRow;
        std::vector<std::string> table;
        float best, modeBest; // stored afterwards; -1: none
        std::vector<std::string> submitted;
    };
    // The row follows from the distance: 0.62 beats only the 0.50 and takes row 4, while 3.0 goes
    // below the stored 3.00 to row 2 and pushes the 0.50 out. The bests do not depend on the
    // table: 0.5 is not ranked, yet it is the first best of its mode and is submitted.
    const Case cases[] = {
        {"first run on a new device",
         0.62f,
         60,
         0,
         4,
         {"1|200.0|5.00|2", "2|200.0|3.00|2", "3|140.0|2.00|1", "4|80.0|1.00|1", "5|60.0|0.62|0"},
         0.62f,
         0.62f,
         {"0 0.62"}},
        {"a tie goes below the stored entry",
         3.0f,
         160,
         1,
         2,
         {"1|200.0|5.00|2", "2|200.0|3.00|2", "3|160.0|3.00|1", "4|140.0|2.00|1", "5|80.0|1.00|1"},
         3.0f,
         3.0f,
         {"1 3"}},
        {"equal to the fifth does not enter",
         0.5f,
         40,
         2,
         UI_RankingScreen::kNotRanked,
         kDefaultTable,
         0.5f,
         0.5f,
         {"2 0.5"}},
        // Such a mode is stored by hand only; the run was played in the normal mode.
        {"a stored mode outside 0..2 is the normal mode",
         6.25f,
         200,
         7,
         0,
         {"1|200.0|6.25|1", "2|200.0|5.00|2", "3|200.0|3.00|2", "4|140.0|2.00|1", "5|80.0|1.00|1"},
         6.25f,
         6.25f,
         {"1 6.25"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new start with an empty store; otherwise the 3.0 of the second case
        // would still be the best when the third expects 0.5.
        boot();
        UI_RankingScreen* ranking = showResult(c.distance, c.speed, c.mode);
        ASSERT_NE(ranking, nullptr);
        EXPECT_EQ(scene()->getUiStatus(), UI_STATUS_RESULT);
        EXPECT_EQ(ranking->getNewRow(), c.newRow);
        EXPECT_EQ(storedTable(), c.table);
        EXPECT_FLOAT_EQ(settings()->getFloatForKey("KEY_MAX_DISTANCE", 0), c.best);
        // Each mode keeps its best under its own key; the other modes' stay untouched.
        const char* const modeKeys[] = {"KEY_MAX_EASY_DISTANCE", "KEY_MAX_NORMAL_DISTANCE",
                                        "KEY_MAX_HARD_DISTANCE"};
        // The fallback -1 tells a key that was never written from a stored distance. currentMode()
        // gives the mode as the game plays it, so for the stored 7 the normal key is the one that
        // must hold the best.
        for (int mode = 0; mode < static_cast<int>(std::size(modeKeys)); ++mode)
            EXPECT_FLOAT_EQ(settings()->getFloatForKey(modeKeys[mode], -1),
                            mode == Option::currentMode() ? c.modeBest : -1)
                << modeKeys[mode];
        EXPECT_EQ(submitted(), c.submitted);
    }
}

// A result entered with a mode outside 0..2 was written as it came, shown with the hard picture and lost
// at the next load; entries are only ever written with a mode 0..2.
TEST_F(UI_RankingScreenTest, AResultIsNeverWrittenWithAModeOutsideZeroToTwo) {
    boot();
    // A run of 0 km does not enter the table, so this only provides a screen whose table still has
    // its defaults.
    UI_RankingScreen* ranking = showResult(0, 0, 1);
    // The speed comes first here and the distance second, the reverse of showResult. 7.0 km beat
    // the 5.00 at the top, hence row 0.
    ASSERT_EQ(ranking->updateRanking(210, 7.0f, 9), 0);
    // The stored table is read after this call, since the test is about what saving writes: mode 9
    // has to arrive as 1.
    ranking->saveRanking();
    EXPECT_EQ(storedTable()[0], "1|210.0|7.00|1");
}

TEST_F(UI_RankingScreenTest, ASmallerLaterRunOfTheModeSubmitsNothing) {
    boot([](engine::UserDefault* store) {
        store->setFloatForKey("KEY_MAX_DISTANCE", 8);
        store->setFloatForKey("KEY_MAX_HARD_DISTANCE", 4);
    });
    const size_t before = submitted().size(); // the title submitted the stored bests
    // 2.5 km would rank above the 2.00 of the default table, but it is below both stored bests,
    // and only a new best is submitted.
    showResult(2.5f, 120, 2);
    EXPECT_EQ(submitted().size(), before);
    EXPECT_FLOAT_EQ(settings()->getFloatForKey("KEY_MAX_HARD_DISTANCE"), 4);
    EXPECT_FLOAT_EQ(settings()->getFloatForKey("KEY_MAX_DISTANCE"), 8);
}

TEST_F(UI_RankingScreenTest, OnlyTheNewRowBlinks) {
    boot();
    UI_RankingScreen* ranking = showResult(1.5f, 100, 1);
    // 1.5 km lies between 2.00 and 1.00, which gives row 3.
    ASSERT_EQ(ranking->getNewRow(), 3);
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        for (const char* item :
             {"rankingPosition", "rankingSpeed", "rankingUnit", "rankingDistance", "rankingMode"}) {
            const engine::Node* node = named(ranking, item + std::to_string(row));
            ASSERT_NE(node, nullptr) << item;
            // Each item of the new row runs exactly one action of its own, and the items of the
            // other rows run none.
            EXPECT_EQ(node->getNumberOfRunningActions(), row == 3 ? 1u : 0u) << item;
        }
    }
}

// The system writes five well-formed entries together; a table broken by hand or by a failing disk is
// repaired instead of showing rows without a mode.
TEST_F(UI_RankingScreenTest, ABrokenStoredTableIsRepairedFromTheDefaultsAndWrittenBackInOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> stored; // ranking1..5; empty: missing
        std::vector<std::string> repaired;
    };
    // An entry that cannot be read is replaced by the default of its own position: the fifth loses
    // its 7.50 km because its mode is unusable. A whole number outside 0..2 costs only the mode,
    // which becomes 1. Entries out of order are sorted by distance and numbered anew, so the 12.00
    // moves from third to first.
    const Case cases[] = {
        {"missing, non-numeric, short and oversized entries",
         {"1|200.0|9.00|2", "", "3|abc|2.00|1", "4|80.0|1.00", "5|60.0|7.50|1e300"},
         {"1|200.0|9.00|2", "2|200.0|3.00|2", "3|140.0|2.00|1", "4|80.0|1.00|1", "5|60.0|0.50|0"}},
        // The run is the player's own: it stays, in the normal mode.
        {"modes outside 0..2",
         {"1|200.0|9.00|2", "2|180.0|4.00|7", "3|140.0|2.00|-1", "4|80.0|1.00|1", "5|60.0|0.50|0"},
         {"1|200.0|9.00|2", "2|180.0|4.00|1", "3|140.0|2.00|1", "4|80.0|1.00|1", "5|60.0|0.50|0"}},
        {"out of order",
         {"1|100.0|1.00|0", "2|180.0|4.00|1", "3|200.0|12.00|2", "4|80.0|0.80|1", "5|60.0|0.70|0"},
         {"1|200.0|12.00|2", "2|180.0|4.00|1", "3|100.0|1.00|0", "4|80.0|0.80|1", "5|60.0|0.70|0"}},
        {"a first entry that is not a table", {"garbage", "", "", "", ""}, kDefaultTable},
        {"a well-formed table stays as it is", kDefaultTable, kDefaultTable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boot([&c](engine::UserDefault* store) {
            // Empty texts are not written, so these keys are missing from the store, as the case
            // table means them to be.
            for (int position = 1; position <= 5; ++position)
                if (!c.stored[static_cast<size_t>(position - 1)].empty())
                    store->setStringForKey("ranking" + std::to_string(position),
                                           c.stored[static_cast<size_t>(position - 1)]);
        });
        // A result of 0 km is not ranked, so whatever differs from the stored table afterwards
        // comes from the repair alone.
        UI_RankingScreen* ranking = showResult(0, 0, 1);
        EXPECT_EQ(ranking->getNewRow(), UI_RankingScreen::kNotRanked);
        EXPECT_EQ(storedTable(), c.repaired);
        for (int row = 0; row < 5; ++row) {
            // The mode is the last character of an entry and a single digit, so subtracting '0'
            // gives the index of its picture.
            const int mode = c.repaired[static_cast<size_t>(row)].back() - '0';
            EXPECT_TRUE(shows(named(ranking, "rankingMode" + std::to_string(row)), kModePictures[mode]))
                << row;
        }
    }
}

TEST_F(UI_RankingScreenTest, TheAttractTableChangesNothing) {
    boot([](engine::UserDefault* store) {
        store->setStringForKey("ranking1", "1|200.0|9.00|2");
        store->setFloatForKey("KEY_MAX_DISTANCE", 9);
        store->setFloatForKey("KEY_MAX_NORMAL_DISTANCE", 9);
    });
    UI_TitleScreen* title = watch()->getUiTitleScreen();
    ASSERT_TRUE(harness->stepUntil([title] { return title->getAttractRanking() != nullptr; }, 9));
    // Taken once the attract table is up and compared again after it has gone, so the test sees
    // any change made while it shows or when it closes.
    const std::vector<std::string> table = storedTable();
    // Valid only while the title shows the table; after the wait for its end below, the pointer
    // must not be used.
    UI_RankingScreen* attract = title->getAttractRanking();
    EXPECT_EQ(attract->getBackdrop(), nullptr) << "the table lies on the title's backdrop";
    EXPECT_FALSE(attract->getControlPad()->isVisible());
    EXPECT_TRUE(roadsideLines(attract).empty()) << "the title's own lines show behind the table";
    EXPECT_EQ(attract->getNewRow(), UI_RankingScreen::kNotRanked);
    EXPECT_EQ(scene()->getUiStatus(), UI_STATUS_TITLE);
    EXPECT_FLOAT_EQ(settings()->getFloatForKey("KEY_MAX_DISTANCE"), 9);
    EXPECT_FLOAT_EQ(settings()->getFloatForKey("KEY_MAX_NORMAL_DISTANCE"), 9);
    EXPECT_EQ(storedTable()[0], "1|200.0|9.00|2");
    // The title may start music of its own meanwhile, so the test counts the ranking track alone
    // and not all calls.
    const std::vector<std::string> music = musicPlayed();
    EXPECT_EQ(std::count(music.begin(), music.end(), "bgm_ranking.mp3"), 0) << "the title's music goes on";
    ASSERT_TRUE(harness->stepUntil([title] { return title->getAttractRanking() == nullptr; }, 3));
    EXPECT_EQ(storedTable(), table);
}

TEST_F(UI_RankingScreenTest, TheResultPlaysTheRankingMusicOnceFromLevelTwoOn) {
    for (int sound : {1, 2}) {
        SCOPED_TRACE(sound);
        boot([sound](engine::UserDefault* store) {
            store->setIntegerForKey("mode", 1);
            store->setIntegerForKey("sound", sound);
        });
        // Counted after the boot, so music the title has started is left out. At level 1 the count
        // has to stay the same, at level 2 it rises by one.
        const size_t music = musicPlayed().size();
        showResult(1.5f, 100, 1);
        const std::vector<std::string> played = musicPlayed();
        if (sound < 2) {
            EXPECT_EQ(played.size(), music);
            continue;
        }
        ASSERT_EQ(played.size(), music + 1);
        EXPECT_EQ(played.back(), "bgm_ranking.mp3");
        // The music call is the last one recorded, and it must not loop: the ranking tune plays
        // once.
        EXPECT_FALSE(harness->audioCalls().back().loop);
    }
}

TEST_F(UI_RankingScreenTest, SpeedsShowWithoutDecimalsAndDistancesWithTwoAndTheKmSign) {
    boot();
    UI_RankingScreen* ranking = showResult(0.62f, 199.9f, 0);
    const float s = g_fExScale;
    auto* speed = named<KmAtlas>(ranking, "rankingSpeed4");
    auto* distance = named<KmAtlas>(ranking, "rankingDistance4");
    ASSERT_TRUE(speed && distance);
    // The decimals are cut off, not rounded: 199.9 shows as 199, not 200.
    EXPECT_EQ(speed->getString(), "199");
    EXPECT_EQ(distance->getString(), "0.62k");
    EXPECT_EQ(named<KmAtlas>(ranking, "rankingDistance0")->getString(), "5.00k");
    // Rows go down from 140 in steps of 18, so row 4 is at 140 - 72 = 68, before scaling.
    expectAt(speed, 78 * s, (140 - 18 * 4) * s);
    // The anchor at the right edge lines up the last digits: 199 and 60 both end at x 78.
    EXPECT_EQ(speed->getAnchorPoint(), engine::Vec2(1, 0));
    expectAt(distance, 188 * s, (140 - 18 * 4) * s);
    expectAt(named(ranking, "rankingMode4"), 194 * s, (140 - 18 * 4 - 1) * s);

    UI_ControlPad* pad = ranking->getControlPad();
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(pad->isVisible());
    EXPECT_TRUE(pad->getSpeedAtlas()->isVisible());
    // The pad repeats the values of the run just finished, with the same cut and the same km sign
    // as the table.
    EXPECT_EQ(pad->getSpeedAtlas()->getString(), "199");
    EXPECT_EQ(pad->getDistanceAtlas()->getString(), "0.62k");
    expectAt(pad, (ranking->getContentSize().width - pad->getContentSize().width) / 2, 4);

    harness->step(1); // the lines show their first frame once their animation runs
    EXPECT_EQ(roadsideLines(ranking).size(), 2u);
}

TEST_F(UI_RankingScreenTest, TheResultWithItsNewRowMatchesItsReferencePicture) {
    boot();
    // 2.75 km fall between 3.00 and 2.00, so the picture has row 2 as the new, blinking one.
    showResult(2.75f, 140, 1);
    harness->stepSeconds(
        1.7); // the pad has stopped blinking; the new row shows in the second half of its blink
    expectPicture("ranking-result", dialRegion());
}

} // namespace
