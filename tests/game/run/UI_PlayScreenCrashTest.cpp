// The crash, the 2-second wait, the end of the run into the result ranking, and the continue, on the real
// game with the real game server on loopback (a scripted one in front only to count the saves and to offer a
// catalog with a continue item of two continues).
#include "RunFixture.h"
#include "ScriptedServer.h"

#include "data/BaseData.h"
#include "data/Request.h"
#include "data/User.h"
#include "popups/Popup_UseContinueItem.h"
#include "run/ObjCar.h"
#include "run/UI_SideLine.h"

#include "engine/Sprite.h"
#include "engine/TextureCache.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using engine::Sprite;
using rovix::test::envelopeBody;
using rovix::test::ScriptedServer;

namespace {

constexpr int kContinueSlot = 1;

// The frame of `style` a roadside line shows, read from its picture; -1 for none.
int shownFrame(const Sprite* line, int style) {
    for (int frame = 0; frame < 2; ++frame) {
        const engine::Texture2D* picture =
            engine::TextureCache::getInstance()->getTextureForKey(UI_SideLine::framePath(style, frame));
        if (picture && line->getTexture() == picture)
            return frame;
    }
    return -1;
}

class UI_PlayScreenCrashTest : public rovix::test::RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        scripted = std::make_unique<ScriptedServer>(harness->server()->port());
        Request::setServerUrl(scripted->baseUrl());
    }
    void TearDown() override {
        RunFixture::TearDown();
        scripted.reset();
    }

    // A signed-in player on a new watch whose catalog holds one continue item allowing `continues`
    // continues, held and in use.
    void useContinueItem(int continues) {
        harness->signIn();
        const std::string count = std::to_string(continues);
        scripted->answerNext("getBaseInappInfo", 200,
                             envelopeBody("0", {{{"index", std::to_string(kContinueSlot)},
                                                 {"id", "rovix.continue.test"},
                                                 {"display", "1"},
                                                 {"free", "0"},
                                                 {"type", "1"},
                                                 {"infinity", "0"},
                                                 {"continue_count", count},
                                                 {"count", count}}}));
        harness->scene()->restartGame(harness->scene());
        ASSERT_TRUE(harness->stepUntil(
            [] { return g_user && g_user->isLoadedGameData() && g_gameScene->getLoadingCount() == 0; }));
        g_user->setItemCount(kContinueSlot, 5);
        g_user->setUsedItem(1, kContinueSlot, true);
        ASSERT_EQ(g_user->getUsedItemContinueCount(1), continues);
    }

    // A crash in the next move pass: the road cleared but for a car in row 3 of the player's lane (and the
    // cars given, oldest first, placed before it).
    ObjCar* crash(const std::vector<std::pair<int, int>>& others = {}) {
        clearRoad();
        for (const auto& [lane, row] : others)
            play()->addCarAt(lane, row, false);
        ObjCar* guilty = play()->addCarAt(play()->getCarPosition(), 3, false);
        play()->runMovePass();
        EXPECT_EQ(harness->uiStatus(), UI_STATUS_CRASH);
        EXPECT_EQ(play()->getCrashedCar(), guilty);
        return guilty;
    }

    // The continue popup's use button: the continue is counted, one item spent and the record saved; then the
    // continue animation revives the run.
    void acceptContinue() {
        ASSERT_EQ(harness->popupStatus(), POPUP_USE_CONTINUE_ITEM);
        Popup_UseContinueItem* popup = harness->scene()->getUseContinueItemPopup();
        ASSERT_NE(popup, nullptr);
        popup->selectorUseItemButton(popup);
        ASSERT_TRUE(harness->stepUntil([] { return g_gameScene->getUiStatus() == UI_STATUS_PLAY; }, 5));
    }

    // Frame changes of the left line over `seconds`, steering clear.
    int lineFlips(double seconds) {
        int flips = 0;
        int shown = shownFrame(play()->getLeftLine(), play()->getLineStyle());
        for (long frame = engine::framesIn(seconds); frame > 0; --frame) {
            drive(engine::kFrameSeconds);
            const int now = shownFrame(play()->getLeftLine(), play()->getLineStyle());
            flips += now != shown;
            shown = now;
        }
        return flips;
    }

    std::unique_ptr<ScriptedServer> scripted;
};

} // namespace

TEST_F(UI_PlayScreenCrashTest, ACrashFreezesTheRunBlinksTheCarAndCracksTheGlass) {
    UI_PlayScreen* screen = startedRun();
    drive(5);
    const size_t musicCalls = harness->audioCalls().size();
    ObjCar* guilty = crash({{0, 1}});
    ObjCar* other = screen->getCars().front().get();
    EXPECT_EQ(other->getCurrentRow(), 2) << "the pass in which the crash happened ran to its end";
    EXPECT_TRUE(watch()->isCreakScreenShown());
    EXPECT_FALSE(screen->areSideLinesRunning());

    std::vector<std::string> sounds;
    for (size_t i = musicCalls; i < harness->audioCalls().size(); ++i) {
        const engine::AudioCall& call = harness->audioCalls()[i];
        sounds.push_back(call.operation +
                         (call.path.empty() ? "" : " " + call.path.substr(call.path.rfind('/') + 1)));
    }
    EXPECT_EQ(sounds, (std::vector<std::string>{"stopBackgroundMusic", "playEffect fx_gameover.mp3"}));

    // For the wait: the guilty car blinks 3 times every 1.5 s, the lines stand, the distance and the speed
    // hold, the other cars stay where they are.
    const float distance = g_config->getDistance();
    const float speed = g_config->getCurrentSpeed();
    const int frame = shownFrame(screen->getLeftLine(), screen->getLineStyle());
    harness->stepSeconds(0.1); // past the first blink, which begins at once
    int hides = 0;
    bool visible = guilty->isVisible();
    for (long i = engine::framesIn(1.5); i > 0; --i) {
        harness->step();
        hides += visible && !guilty->isVisible();
        visible = guilty->isVisible();
        ASSERT_EQ(shownFrame(screen->getLeftLine(), screen->getLineStyle()), frame) << "the lines are frozen";
    }
    EXPECT_EQ(hides, 3);
    EXPECT_FLOAT_EQ(g_config->getDistance(), distance);
    EXPECT_FLOAT_EQ(g_config->getCurrentSpeed(), speed);
    EXPECT_EQ(other->getCurrentRow(), 2);
    EXPECT_TRUE(other->isVisible()) << "only the guilty car blinks";
    EXPECT_EQ(harness->uiStatus(), UI_STATUS_CRASH);
}

TEST_F(UI_PlayScreenCrashTest, WithoutAContinueItemTheResultComesTwoSecondsLaterAndTheRecordIsSavedOnce) {
    harness->signIn();
    ASSERT_TRUE(harness->stepUntil([] { return g_gameScene->getLoadingCount() == 0; }));
    ASSERT_EQ(g_user->getUsedItemCount(1), 0) << "a new record holds a continue but uses none";
    startedRun();
    drive(3);
    const int saves = scripted->countOf("saveGameData");
    crash();
    const double crashed = harness->seconds();
    const float distance = g_config->getDistance();

    ASSERT_TRUE(harness->stepUntil([this] { return watch()->getUiPlayScreen() == nullptr; }, 3));
    EXPECT_NEAR(harness->seconds() - crashed, 2.0, 1.5 / 60);
    EXPECT_EQ(harness->uiStatus(), UI_STATUS_RESULT);
    EXPECT_EQ(harness->popupStatus(), POPUP_NONE) << "no continue offered";
    EXPECT_FALSE(watch()->isCreakScreenShown());
    EXPECT_NE(watch()->getUiRankingScreen(), nullptr);

    harness->stepSeconds(3);
    EXPECT_EQ(scripted->countOf("saveGameData") - saves, 1);
    EXPECT_EQ(g_gameScene->getLoadingCount(), 0) << "the server took it";
    EXPECT_FLOAT_EQ(g_config->getDistance(), distance);
}

TEST_F(UI_PlayScreenCrashTest, AnItemOfTwoContinuesIsOfferedAfterTheFirstAndSecondCrashNotTheThird) {
    useContinueItem(2);
    startedRun();
    for (int crashNumber = 1; crashNumber <= 3; ++crashNumber) {
        SCOPED_TRACE(crashNumber);
        drive(1);
        crash();
        harness->stepSeconds(2.0);
        if (crashNumber < 3) {
            EXPECT_EQ(harness->popupStatus(), POPUP_USE_CONTINUE_ITEM);
            EXPECT_EQ(harness->uiStatus(), UI_STATUS_CRASH) << "the popup decides";
            EXPECT_NE(watch()->getUiPlayScreen(), nullptr);
            EXPECT_TRUE(watch()->isCreakScreenShown());
            acceptContinue();
            EXPECT_EQ(g_user->getContinueCount(), crashNumber);
        } else {
            EXPECT_EQ(harness->popupStatus(), POPUP_NONE);
            EXPECT_EQ(harness->uiStatus(), UI_STATUS_RESULT);
            EXPECT_EQ(watch()->getUiPlayScreen(), nullptr);
        }
    }
}

// The continue takes the guilty car away and nothing else: a car above it in the player's lane is still
// there and comes down on a later move pass.
TEST_F(UI_PlayScreenCrashTest, AContinueRemovesOnlyTheGuiltyCarAndTheRunGoesOnFromWhereItStood) {
    useContinueItem(2);
    UI_PlayScreen* screen = startedRun();
    drive(6); // 60 km/h
    harness->scene()->selectorRightButton(nullptr);
    const int lane = screen->getCarPosition();
    crash({{lane, 2}, {0, 0}});
    ASSERT_EQ(screen->getCars().size(), 3u);
    ObjCar* above = screen->getCars()[0].get();
    ObjCar* far = screen->getCars()[1].get();
    ASSERT_EQ(above->getCurrentRow(), 2) << "its cell below was taken";
    ASSERT_EQ(far->getCurrentRow(), 1);
    const float distance = g_config->getDistance();
    const float speed = g_config->getCurrentSpeed();
    ASSERT_LT(speed, UI_PlayScreen::kTopSpeed);
    harness->stepSeconds(2.0);

    const int music = static_cast<int>(harness->audioCalls().size());
    acceptContinue();
    EXPECT_FLOAT_EQ(g_config->getDistance(), distance) << "the distance held through the wait and the popup";
    ASSERT_EQ(screen->getCars().size(), 2u);
    EXPECT_EQ(screen->getCars()[0].get(), above);
    EXPECT_EQ(above->getCurrentCol(), lane);
    EXPECT_EQ(above->getCurrentRow(), 2);
    EXPECT_EQ(far->getCurrentRow(), 1);
    EXPECT_EQ(screen->getCrashedCar(), nullptr);
    EXPECT_EQ(screen->getCarPosition(), lane) << "the player stays in the lane";
    EXPECT_FALSE(watch()->isCreakScreenShown());
    bool gameMusic = false;
    for (size_t i = static_cast<size_t>(music); i < harness->audioCalls().size(); ++i) {
        const engine::AudioCall& call = harness->audioCalls()[i];
        gameMusic = gameMusic || (call.operation == "playBackgroundMusic" &&
                                  call.path.find("bgm_game_0.mp3") != std::string::npos && call.loop);
    }
    EXPECT_TRUE(gameMusic);

    // Both chains start on the next frame: the speed steps by 20 at once (and rebuilds the lines).
    harness->step();
    EXPECT_FLOAT_EQ(g_config->getCurrentSpeed(), speed + 20);
    EXPECT_TRUE(screen->areSideLinesRunning());

    // Nobody steers: the car left above comes down into the player's lane.
    ASSERT_TRUE(harness->stepUntil([] { return g_gameScene->getUiStatus() == UI_STATUS_CRASH; }, 5));
    EXPECT_EQ(screen->getCrashedCar(), above);
}

// The step of the speed chain that was waiting when the run crashed does not run beside the new chain of
// the continue: at 160 km/h the next steps come 7.5 s and then 10 s apart.
TEST_F(UI_PlayScreenCrashTest, AfterAContinueTheSpeedStepsKeepTheirScheduleWithOneChain) {
    useContinueItem(2);
    startedRun();
    ASSERT_TRUE(driveUntil([] { return g_config->getCurrentSpeed() >= 160; }, 20)); // next step in 5 s
    crash();
    harness->stepSeconds(2.0);
    acceptContinue();
    harness->step();
    ASSERT_FLOAT_EQ(g_config->getCurrentSpeed(), 180);
    const double stepped = harness->seconds();
    clearRoad();
    ASSERT_TRUE(driveUntil([] { return g_config->getCurrentSpeed() >= 200; }, 15));
    EXPECT_NEAR(harness->seconds() - stepped, 7.5, 1.5 / 60);
    EXPECT_EQ(harness->uiStatus(), UI_STATUS_PLAY);
}

// At top speed the continue's speed step changes nothing: the frozen pair of lines itself moves again.
TEST_F(UI_PlayScreenCrashTest, AtTopSpeedAContinueRunsTheFrozenLinesAgain) {
    useContinueItem(1);
    g_config->setCurrentSpeed(UI_PlayScreen::kTopSpeed);
    UI_PlayScreen* screen = startedRun();
    crash();
    const float distance = g_config->getDistance();
    const engine::RefPtr<Sprite> frozen = screen->getLeftLine();
    EXPECT_EQ(lineFlips(1.0), 0);
    harness->stepSeconds(1.0);
    acceptContinue();
    harness->step();
    EXPECT_EQ(screen->getLeftLine(), frozen.get()) << "not rebuilt";
    EXPECT_TRUE(screen->areSideLinesRunning());
    EXPECT_NEAR(lineFlips(1.4), 20, 1) << "0.07 s a frame again";
    EXPECT_GT(g_config->getDistance(), distance) << "the distance grows again from where it stood";
}
