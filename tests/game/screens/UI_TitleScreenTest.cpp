#include "ScreenFixture.h"

#include "app/GameApp.h"
#include "screens/UI_RankingScreen.h"
#include "screens/UI_RateScreen.h"
#include "screens/UI_TitleScreen.h"

#include "engine/Sprite.h"
#include "engine/UserDefault.h"

using rovix::test::ScreenFixture;

namespace {

class UI_TitleScreenTest : public ScreenFixture {
protected:
    UI_TitleScreen* title() const { return watch()->getUiTitleScreen(); }
    // Which picture of the attract cycle is up: "maker", "game", "cars", "ranking", or "blank"; "several"
    // when more than one is.
    std::string attractPicture() const {
        std::vector<std::string> shown;
        if (title()->getMakerLogo())
            shown.push_back("maker");
        if (title()->getGameLogo())
            shown.push_back("game");
        if (title()->getCarPicture())
            shown.push_back("cars");
        if (title()->getAttractRanking())
            shown.push_back("ranking");
        if (shown.size() > 1)
            return "several";
        return shown.empty() ? "blank" : shown.front();
    }
    // Steps to the end of the maker logo of the running cycle: the cycle's time 2.0 s.
    void stepToEndOfMakerLogo() {
        ASSERT_TRUE(harness->stepUntil([this] { return title()->getMakerLogo() != nullptr; }, 9));
        ASSERT_TRUE(harness->stepUntil([this] { return title()->getMakerLogo() == nullptr; }, 3));
    }
};

TEST_F(UI_TitleScreenTest, TheAttractCycleShowsFourPicturesOfTwoSecondsWithBlanksBetween) {
    boot();
    ASSERT_TRUE(title()->isAttractRunning());
    stepToEndOfMakerLogo();
    // Times after the end of the maker logo, each in the middle of a step.
    struct Moment {
        double at;
        const char* picture;
    };
    // A picture of 2.0 seconds and a blank of 0.2 repeat every 2.2, so the middles lie 1.1 apart:
    // the game logo lasts from 0.2 to 2.2 with its middle at 1.2. The second "game" at 10.0 is 8.8
    // later, one whole cycle.
    const Moment moments[] = {{0.1, "blank"}, {1.2, "game"},    {2.3, "blank"}, {3.4, "cars"},
                              {4.5, "blank"}, {5.6, "ranking"}, {6.7, "blank"}, {7.8, "maker"},
                              {8.9, "blank"}, {10.0, "game"}};
    double now = 0;
    for (const Moment& moment : moments) {
        SCOPED_TRACE(moment.at);
        harness->stepSeconds(moment.at - now);
        now = moment.at;
        EXPECT_EQ(attractPicture(), moment.picture);
    }
}

// The third picture: six cars, each on its cell of the road grid (the road layer lies under the centre
// lane, 131 units left of the dial), with the strip drawn in front of them.
TEST_F(UI_TitleScreenTest, TheCarPictureStandsSixCarsOnTheirCellsBehindTheStrip) {
    boot();
    stepToEndOfMakerLogo();
    harness->stepSeconds(3.4);
    engine::Node* cars = title()->getCarPicture();
    ASSERT_NE(cars, nullptr);
    const float s = g_fExScale;
    const engine::Vec2 cells[] = {{82, 46}, {202, 46}, {320, 98}, {136, 134}, {226, 134}, {308, 164}};
    ASSERT_EQ(cars->getChildrenCount(), std::size(cells));
    for (size_t i = 0; i < std::size(cells); ++i) {
        SCOPED_TRACE(i);
        expectAt(cars->getChildren()[i], (cells[i].x - 131) * s, cells[i].y * s);
    }
    EXPECT_GT(title()->getInterfaceStrip()->getLocalZOrder(), cars->getLocalZOrder())
        << "the strip stays in front of the cars";
}

TEST_F(UI_TitleScreenTest, TheRoadOfAFreshSceneAnimatesStyleOneAtOneSecondAFrame) {
    boot();
    const std::vector<engine::Node*> lines = roadsideLines(title());
    ASSERT_EQ(lines.size(), 2u);
    const float s = g_fExScale;
    expectAt(lines[0], -110 * s, title()->getContentSize().height);
    // The right line mirrors the left about x = 250.5: -110 and 611 lie equally far from it, and
    // the sprite is flipped to match.
    expectAt(lines[1], 501 * s + 110 * s, title()->getContentSize().height);
    EXPECT_TRUE(dynamic_cast<engine::Sprite*>(lines[1])->isFlippedX());
    // Align with a frame change, then the next one comes a second later.
    const int first = lineFrame(lines[0]);
    ASSERT_TRUE(harness->stepUntil([&] { return lineFrame(lines[0]) != first; }, 1.1));
    // 0.9 seconds after the change the second frame still holds; at 1.05 the first is back, which
    // shows that the animation alternates between two frames. Both lines must be on the same one.
    harness->stepSeconds(0.9);
    EXPECT_NE(lineFrame(lines[0]), first);
    harness->stepSeconds(0.15);
    EXPECT_EQ(lineFrame(lines[0]), first);
    EXPECT_EQ(lineFrame(lines[1]), first);
}

TEST_F(UI_TitleScreenTest, TheTitleIsLaidOutWithItsStripGaugeAndPrompt) {
    boot();
    const float s = g_fExScale;
    engine::Sprite* strip = title()->getInterfaceStrip();
    expectAt(strip, (title()->getContentSize().width - strip->getContentSize().width) / 2, 4 * s);
    expectAt(named(strip, "speedGauge"), 10 * s, 1 * s);
    expectAt(named(strip, "pressAnyKey"), 94 * s, 1);
    EXPECT_EQ(title()->getContentSize(), engine::Size(239 * s, 191 * s));
    engine::Sprite* backdrop = title()->getBackdrop();
    ASSERT_NE(backdrop, nullptr);
    expectAt(backdrop, title()->getContentSize().width / 2, 0);
    // The cast drops the fraction, and the 2 added tiles keep the backdrop more than one tile
    // wider than the span. A middle width of 480 would give 1800 / 200 + 2 = 11 tiles, 2200 wide.
    const int tiles = static_cast<int>((1320 + watch()->getMiddleWidth()) / 200 + 2);
    EXPECT_EQ(backdrop->getContentSize(), engine::Size(200.0f * tiles, 816));
    EXPECT_FALSE(title()->getBackLightLayer()->isVisible());
}

TEST_F(UI_TitleScreenTest, TheTitlePlaysItsMusicFromSoundLevelTwoOn) {
    for (int sound : {0, 1, 2}) {
        SCOPED_TRACE(sound);
        boot([sound](engine::UserDefault* store) {
            store->setIntegerForKey("mode", 1);
            store->setIntegerForKey("sound", sound);
        });
        const std::vector<std::string> played = musicPlayed();
        // Comparing the whole list also proves that the music starts once and that nothing else
        // has played by then.
        if (sound < 2)
            EXPECT_TRUE(played.empty());
        else
            EXPECT_EQ(played, std::vector<std::string>{"bgm_title.mp3"});
    }
}

// Each picture of the attract cycle in the dial, as its reference picture shows it.
TEST_F(UI_TitleScreenTest, EachAttractStepMatchesItsReferencePicture) {
    boot();
    stepToEndOfMakerLogo();
    struct Shot {
        double at;
        const char* picture;
        const char* file;
    };
    const Shot shots[] = {{1.2, "game", "title-attract-2-game-logo"},
                          {3.4, "cars", "title-attract-3-cars"},
                          {5.6, "ranking", "title-attract-4-ranking"},
                          {7.8, "maker", "title-attract-1-maker-logo"}};
    double now = 0;
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.file);
        harness->stepSeconds(shot.at - now);
        now = shot.at + engine::kFrameSeconds;
        ASSERT_EQ(attractPicture(), shot.picture);
        expectPicture(shot.file, dialRegion());
    }
}

} // namespace
