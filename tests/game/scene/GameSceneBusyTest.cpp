// The watch takes no input while the game waits for an answer that decides what comes next: the catalog,
// and a save that starts or ends a run. The busy indicator shows only on the root layer's next action step,
// so these tests press in the very frame the request is sent, and in the same frame twice, as a player who
// mashes both arrows does. The real game server answers, behind a scripted one that counts and holds.
#include "GameHarness.h"
#include "ScriptedServer.h"

#include "app/GameApp.h"
#include "data/BaseData.h"
#include "data/Request.h"
#include "data/User.h"
#include "run/UI_PlayScreen.h"
#include "scene/GameScene.h"
#include "screens/UI_BatteryScreen.h"
#include "watch/UI_Watch.h"

#include "engine/UserDefault.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using engine::KeyCode;
using rovix::test::GameHarness;
using rovix::test::keyEvents;
using rovix::test::ScriptedServer;
using rovix::test::tapEvents;
using rovix::test::together;

namespace {

constexpr int kCountedBatterySlot = 6;

bool catalogReady() {
    return g_baseData && g_baseData->isAllResponsed() && g_gameScene && g_gameScene->getLoadingCount() == 0;
}

class GameSceneBusy : public testing::Test {
protected:
    GameSceneBusy() : scripted(harness.server()->port()) { Request::setServerUrl(scripted.baseUrl()); }

    engine::Vec2 button(const char* name) const {
        engine::Node* drawn = harness.scene()->getUiWatch()->findByName(name);
        EXPECT_NE(drawn, nullptr) << name;
        return drawn ? GameHarness::centreOf(drawn) : engine::Vec2();
    }
    std::vector<engine::InputEvent> bothArrows() const {
        return together({tapEvents(button("watchbody_btn_left")), tapEvents(button("watchbody_btn_right"))});
    }
    // The settings-store copy of a save the server has not confirmed yet ("" when there is none).
    // The signed-in player's document kept on the device until the server confirms it ("" when none).
    static std::string unconfirmedSave() {
        const nlohmann::json kept = nlohmann::json::parse(
            engine::UserDefault::getInstance()->getStringForKey("UNCONFIRMED_SAVES", "{}"), nullptr, false);
        return kept.is_object() ? kept.value(g_playerId.value_or(""), "") : "";
    }

    // The document the real server holds for the player.
    std::string storedDocument(const rovix::test::DeviceAccount& account) {
        const nlohmann::json envelope = nlohmann::json::parse(harness.server()->postRequest(
            "playerId=" + account.playerId + "&playerName=x&msgId=getLoadGameData&sendData=&bTest=false",
            account.token));
        return envelope["resultCode"] == "0" ? envelope["data"][0]["game_data"].get<std::string>() : "{}";
    }

    GameHarness harness;
    ScriptedServer scripted;
};

} // namespace

TEST_F(GameSceneBusy, BothArrowsInOneFrameAtTheTitleStartOneRunForOneUnit) {
    harness.launchToTitle();
    harness.signIn();
    struct Case {
        const char* name;
        int energy;
        int batteryItems; // of a counted battery item in use; 0: none in use
        int energyAfter, itemsAfter;
    };
    const Case cases[] = {
        {"play energy pays", 5, 0, 4, 0},
        {"a battery item pays", 0, 2, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UI_BatteryScreen* battery = harness.scene()->getUiWatch()->getBatteryScreen();
        battery->setBatteryCount(c.energy);
        g_user->setItemCount(kCountedBatterySlot, c.batteryItems);
        g_user->setUsedFlag(kCountedBatterySlot, c.batteryItems > 0);
        const int saves = scripted.countOf("saveGameData");

        harness.stepWithInput(bothArrows());
        ASSERT_TRUE(harness.stepUntil([] { return g_gameScene->getUiStatus() == UI_STATUS_PLAY; }));
        harness.stepSeconds(1);
        EXPECT_EQ(battery->getBatteryCount(), c.energyAfter);
        EXPECT_EQ(g_user->getItemCount(kCountedBatterySlot), c.itemsAfter);
        EXPECT_EQ(scripted.countOf("saveGameData") - saves, 1);
        EXPECT_EQ(harness.popupStatus(), POPUP_NONE);

        harness.scene()->restartGame(harness.scene());
        ASSERT_TRUE(harness.stepUntil([] { return catalogReady() && g_user->isLoadedGameData(); }));
    }
}

TEST_F(GameSceneBusy, AnArrowRightAfterTheRankingWaitsForTheRunsSave) {
    harness.launchToTitle();
    const rovix::test::DeviceAccount account = harness.signIn();
    harness.tap(button("watchbody_btn_left"));
    ASSERT_TRUE(harness.stepUntil([] { return g_gameScene->getUiStatus() == UI_STATUS_PLAY; }));
    UI_PlayScreen* play = harness.scene()->getUiWatch()->getUiPlayScreen();
    harness.stepSeconds(UI_PlayScreen::kStartSeconds);
    // A car in row 3 of the player's lane: the next move pass crashes, and 2 s later the ranking comes.
    while (!play->getCars().empty())
        play->removeCar(play->getCars().back().get());
    play->addCarAt(play->getCarPosition(), 3, false);
    play->runMovePass();
    ASSERT_EQ(harness.uiStatus(), UI_STATUS_CRASH);
    scripted.holdNext("saveGameData");
    const int saves = scripted.countOf("saveGameData");
    ASSERT_TRUE(harness.stepUntil([] { return g_gameScene->getUiStatus() == UI_STATUS_RESULT; }, 3));
    const std::string runSave = unconfirmedSave();
    ASSERT_FALSE(runSave.empty()) << "the run's save is on its way";

    GameScene* scene = harness.scene();
    harness.stepWithInput(bothArrows());
    harness.step(10);
    EXPECT_EQ(harness.scene(), scene) << "no restart before the save is answered";
    EXPECT_EQ(harness.uiStatus(), UI_STATUS_RESULT);

    scripted.releaseHeld();
    ASSERT_TRUE(harness.stepUntil([] { return g_gameScene->getLoadingCount() == 0; }));
    EXPECT_EQ(harness.scene(), scene);
    EXPECT_EQ(scripted.countOf("saveGameData") - saves, 1);
    EXPECT_EQ(nlohmann::json::parse(storedDocument(account)), nlohmann::json::parse(runSave));
    EXPECT_EQ(unconfirmedSave(), "") << "the game took the server's answer";

    harness.tap(button("watchbody_btn_left"));
    EXPECT_NE(harness.scene(), scene) << "once it is answered, an arrow goes back to the title";
}

// A first launch with the catalog on its way: nothing claims the network failed, and no press gets through
// until the catalog is in.
TEST_F(GameSceneBusy, BeforeTheCatalogArrivesInputIsRefusedWithoutANotice) {
    scripted.holdNext("getBaseInappInfo");
    harness.launch();
    ASSERT_TRUE(harness.stepUntil([this] { return harness.scene()->getUiWatch() != nullptr; }));
    ASSERT_EQ(harness.uiStatus(), UI_STATUS_TITLE);
    const std::vector<engine::InputEvent> presses[] = {
        tapEvents(button("watchbody_btn_left")),
        tapEvents(button("watchbody_btn_itemshop")),
        keyEvents(KeyCode::Back),
    };
    // In the frame the watch appears, before the busy indicator shows, and then under it.
    for (int frame : {0, 30}) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        harness.step(frame);
        for (const auto& press : presses) {
            harness.stepWithInput(press);
            EXPECT_EQ(harness.popupStatus(), POPUP_NONE);
            EXPECT_EQ(harness.uiStatus(), UI_STATUS_TITLE);
        }
    }
    EXPECT_FALSE(catalogReady());

    scripted.releaseHeld();
    ASSERT_TRUE(harness.stepUntil(catalogReady));
    harness.tap(button("watchbody_btn_left"));
    EXPECT_EQ(harness.popupStatus(), POPUP_SIGN_IN) << "the start asks a new player to sign in";
}
