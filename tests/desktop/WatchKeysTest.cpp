// The watch keys take the program's input route (InputRouter, WatchKeys) into the real game, with the real
// game server behind a scripted one that counts the saves and holds the catalog. A key reaches the watch
// only while a finger could: never while the game waits for an answer, even in the frame it sent the
// request, before the busy indicator shows.
#include "InputRouter.h"
#include "ScriptedServer.h"

#include "GameHarness.h"

#include "app/GameApp.h"
#include "data/BaseData.h"
#include "data/Request.h"
#include "data/User.h"
#include "scene/GameScene.h"
#include "screens/UI_BatteryScreen.h"
#include "watch/UI_Watch.h"

#include <gtest/gtest.h>

using engine::KeyCode;
using rovix::desktop::InputRouter;
using rovix::test::GameHarness;
using rovix::test::keyEvents;
using rovix::test::ScriptedServer;
using rovix::test::together;

namespace {

class WatchKeysTest : public testing::Test {
protected:
    WatchKeysTest() : scripted(game.server()->port()), input(game.app(), {}) {
        Request::setServerUrl(scripted.baseUrl());
        game.routeInputThrough([this](const engine::InputEvent& event) { input.handle(event); });
    }

    GameHarness game;
    ScriptedServer scripted;
    InputRouter input;
};

} // namespace

TEST_F(WatchKeysTest, BothArrowKeysInOneFrameAtTheTitleStartOneRunForOneUnit) {
    game.launchToTitle();
    game.signIn();
    ASSERT_TRUE(game.stepUntil([] { return g_gameScene->getLoadingCount() == 0; }));
    UI_BatteryScreen* battery = game.scene()->getUiWatch()->getBatteryScreen();
    ASSERT_EQ(battery->getBatteryCount(), UI_BatteryScreen::kMaxBatteryCount);
    const int saves = scripted.countOf("saveGameData");

    game.stepWithInput(together({keyEvents(KeyCode::LeftArrow), keyEvents(KeyCode::RightArrow),
                                 keyEvents(KeyCode::A), keyEvents(KeyCode::D)}));
    ASSERT_TRUE(game.stepUntil([&game = game] { return game.uiStatus() == UI_STATUS_PLAY; }));
    game.stepSeconds(1);
    EXPECT_EQ(battery->getBatteryCount(), UI_BatteryScreen::kMaxBatteryCount - 1);
    EXPECT_EQ(scripted.countOf("saveGameData") - saves, 1);
    EXPECT_EQ(game.popupStatus(), POPUP_NONE);
}

TEST_F(WatchKeysTest, BeforeTheCatalogArrivesKeysPressNothingAndNoNoticeShows) {
    scripted.holdNext("getBaseInappInfo");
    game.launch();
    ASSERT_TRUE(game.stepUntil([&game = game] { return game.scene()->getUiWatch() != nullptr; }));
    // In the frame the watch appears, before the busy indicator shows, and then under it.
    for (int frame : {0, 30}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        game.step(frame);
        for (KeyCode key : {KeyCode::LeftArrow, KeyCode::I, KeyCode::O, KeyCode::Back}) {
            game.pressKey(key);
            EXPECT_EQ(game.popupStatus(), POPUP_NONE);
            EXPECT_EQ(game.uiStatus(), UI_STATUS_TITLE);
        }
    }

    scripted.releaseHeld();
    ASSERT_TRUE(
        game.stepUntil([] { return g_baseData->isAllResponsed() && g_gameScene->getLoadingCount() == 0; }));
    game.pressKey(KeyCode::LeftArrow);
    EXPECT_EQ(game.popupStatus(), POPUP_SIGN_IN) << "the start asks a new player to sign in";
}
