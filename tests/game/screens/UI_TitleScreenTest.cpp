#include "ScreenFixture.h"

#include "app/GameApp.h"
#include "screens/UI_RankingScreen.h"
#include "screens/UI_RateScreen.h"
#include "screens/UI_TitleScreen.h"

#include "engine/Sprite.h"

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

// Each picture of the attract cycle in the watch, drawn with the generated artwork.
TEST_F(UI_TitleScreenTest, EachAttractStepIsDrawn) {
    boot();
    stepToEndOfMakerLogo();
    struct Shot {
        double at;
        const char* picture;
        const char* file;
    };
    const Shot shots[] = {{1.2, "game", "title_attract_2_game_logo.png"},
                          {3.4, "cars", "title_attract_3_cars.png"},
                          {5.6, "ranking", "title_attract_4_ranking.png"},
                          {7.8, "maker", "title_attract_1_maker_logo.png"}};
    double now = 0;
    for (const Shot& shot : shots) {
        SCOPED_TRACE(shot.file);
        harness->stepSeconds(shot.at - now);
        now = shot.at + engine::kFrameSeconds;
        ASSERT_EQ(attractPicture(), shot.picture);
        screenshot(shot.file);
    }
}

} // namespace
