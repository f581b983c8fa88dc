/*
 * Tests the question that asks the player to rate the app: when it is put on the dial, what each
 * answer does, and how the title carries on afterwards. Each test writes the saved settings
 * through bootWithBest and then works the two selector buttons, left to move the cursor and right
 * to take the item under it. Results are read from the watch's screens, the scene's status, the
 * stored KEY_RATE flag, the recorded host calls and the music played.
 */
#include "ScreenFixture.h"

#include "app/GameApp.h"
#include "screens/UI_RankingScreen.h"
#include "screens/UI_RateScreen.h"
#include "screens/UI_TitleScreen.h"

#include "engine/Sprite.h"

using rovix::test::ScreenFixture;

namespace {

class UI_RateScreenTest : public ScreenFixture {
protected:
    UI_RateScreen* rate() const { return watch()->getUiRateScreen(); }
    UI_TitleScreen* title() const { return watch()->getUiTitleScreen(); }
    void bootWithBest(float best, bool rated = false, int sound = 3) {
        boot([=](engine::UserDefault* store) {
            store->setFloatForKey("KEY_MAX_DISTANCE", best);
            store->setBoolForKey("KEY_RATE", rated);
            store->setIntegerForKey("mode", 1);
            store->setIntegerForKey("sound", sound);
        });
    }
    size_t storeVisits() const { return harness->host().countOf("gotoGooglePlay"); }
};

TEST_F(UI_RateScreenTest, TheRateScreenIsOfferedFromABestOfTenUntilItIsAnswered) {
    struct Case {
        const char* name;
        float best;
        bool rated;
        bool offered;
    };
    // 9.99 and 10.0 stand on either side of the limit, which itself counts as enough. The last
    // case has a best of 50.0, well over the limit, so the KEY_RATE flag must be what keeps the
    // question away.
    const Case cases[] = {{"exactly 10.0", 10.0f, false, true},
                          {"9.99", 9.99f, false, false},
                          {"12.3", 12.3f, false, true},
                          {"answered before", 50.0f, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bootWithBest(c.best, c.rated);
        harness->step(2);
        if (c.offered) {
            ASSERT_NE(rate(), nullptr);
            EXPECT_EQ(scene()->getUiStatus(), UI_STATUS_RATE);
            EXPECT_EQ(rate()->getMenuCursor(), UI_RateScreen::kItemRate);
            EXPECT_FALSE(title()->isVisible());
        } else {
            EXPECT_EQ(rate(), nullptr);
            EXPECT_EQ(scene()->getUiStatus(), UI_STATUS_TITLE);
            EXPECT_NE(title()->getMakerLogo(), nullptr) << "the attract cycle started at once";
        }
    }
}

TEST_F(UI_RateScreenTest, EitherAnswerIsKeptAndHandsTheDialBackToTheAttractCycle) {
    struct Case {
        const char* name;
        int lefts;
        size_t storeVisits;
    };
    // The cursor starts on the rate item; one left moves it to the other item and a second left
    // wraps round. So 0 and 2 presses lead to the store, and 1 does not.
    const Case cases[] = {
        {"rate this app", 0, 1}, {"no thanks", 1, 0}, {"left twice is the rate item", 2, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bootWithBest(12.3f);
        ASSERT_NE(rate(), nullptr);
        for (int i = 0; i < c.lefts; ++i)
            scene()->selectorLeftButton(nullptr);
        scene()->selectorRightButton(nullptr);
        EXPECT_EQ(storeVisits(), c.storeVisits);
        // The flag is set after a refusal too, which is why the question does not come back after
        // restartGame below.
        EXPECT_TRUE(settings()->getBoolForKey("KEY_RATE"));
        EXPECT_EQ(rate(), nullptr);
        EXPECT_EQ(scene()->getUiStatus(), UI_STATUS_TITLE);
        EXPECT_TRUE(title()->isVisible());
        EXPECT_TRUE(title()->isAttractRunning());

        // The next root layer goes straight to the attract cycle.
        scene()->restartGame(scene());
        harness->step(2);
        EXPECT_EQ(rate(), nullptr);
        EXPECT_EQ(scene()->getUiStatus(), UI_STATUS_TITLE);
    }
}

// The watch starts the cycle on its first frame, under the rate screen; the answer's start finds it
// running and starts no second one.
TEST_F(UI_RateScreenTest, TheAnswerStartsNoSecondAttractCycle) {
    bootWithBest(12.3f);
    harness->stepSeconds(3.1); // the cycle underneath is past the maker logo
    scene()->selectorRightButton(nullptr);
    // The check follows every single step, 540 in all, because two overlapping cycles might show
    // two pictures for only a few frames. A sum of 0 passes, as the cycle has blanks between its
    // pictures.
    for (int frame = 0; frame < 60 * 9; ++frame) {
        harness->step(1);
        const int shown = (title()->getMakerLogo() ? 1 : 0) + (title()->getGameLogo() ? 1 : 0) +
                          (title()->getCarPicture() ? 1 : 0) + (title()->getAttractRanking() ? 1 : 0);
        ASSERT_LE(shown, 1) << "two cycles at frame " << frame;
    }
}

TEST_F(UI_RateScreenTest, TheTitleMusicStartsWhenTheScreenClosesFromLevelTwoOn) {
    for (int sound : {1, 2}) {
        SCOPED_TRACE(sound);
        bootWithBest(12.3f, false, sound);
        ASSERT_NE(rate(), nullptr);
        ASSERT_FALSE(harness->audioCalls().empty());
        EXPECT_EQ(harness->audioCalls().back().operation, "stopBackgroundMusic")
            << "no title music while the question is asked";
        // The count is taken while the question is still open, so the checks after the answer see
        // only what closing it added: nothing at level 1, one bgm_title.mp3 at level 2.
        const size_t music = musicPlayed().size();
        scene()->selectorLeftButton(nullptr);
        scene()->selectorRightButton(nullptr);
        const std::vector<std::string> played = musicPlayed();
        if (sound >= 2) {
            ASSERT_EQ(played.size(), music + 1);
            EXPECT_EQ(played.back(), "bgm_title.mp3");
        } else {
            EXPECT_EQ(played.size(), music);
        }
    }
}

TEST_F(UI_RateScreenTest, TheMenuSitsInTheRoadLayerWithTheCursorBesideItsItemAsItsReferencePictureShows) {
    bootWithBest(12.3f);
    ASSERT_NE(rate(), nullptr);
    const float s = g_fExScale;
    EXPECT_EQ(roadsideLines(rate()).size(), 2u);
    auto* noThanks = named(rate(), "rateNoThanks");
    auto* rateItem = named(rate(), "rateThisApp");
    ASSERT_TRUE(noThanks && rateItem);
    EXPECT_EQ(noThanks->getParent()->getName(), "roadLayer");
    expectAt(noThanks, 172 * s, 74 * s);
    // The rate item stands above the other by that item's measured height plus a gap of 7 units,
    // so a different picture size moves the expected place with it.
    expectAt(rateItem, 172 * s, 74 * s + noThanks->getContentSize().height + 7 * s);
    expectAt(named(rate(), "rateCursor"), 300 * s, rateItem->getPositionY() + 2 * s);
    scene()->selectorLeftButton(nullptr);
    expectAt(named(rate(), "rateCursor"), 300 * s, noThanks->getPositionY() + 2 * s);
    expectPicture("rate", dialRegion());
}

} // namespace
