// The game in a run while its server fails: stopped, slow (its answer comes 25 s late) or answering garbage.
// The save meets the save notice, the game goes on, and nothing of the settings store is lost; with the
// server stopped or answering garbage the run goes on under the steering bot and, once the server answers
// again, the record is saved whole.
#include "Autoplay.h"
#include "InputRouter.h"
#include "ScriptedServer.h"

#include "GameHarness.h"

#include "app/GameApp.h"
#include "app/LocalizedString.h"
#include "data/Request.h"
#include "data/User.h"
#include "popups/Popup_Notice.h"
#include "run/Config.h"
#include "scene/GameScene.h"
#include "watch/UI_Watch.h"

#include "engine/FrameStep.h"
#include "engine/UserDefault.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

using rovix::desktop::Autoplay;
using rovix::desktop::InputRouter;
using rovix::test::DeviceAccount;
using rovix::test::GameHarness;
using rovix::test::ScriptedServer;

namespace {

enum class Fault { Stopped, Slow, Garbage };

// The document the real server holds for the player ("" when it holds none).
std::string storedDocument(GameHarness& harness, const DeviceAccount& account) {
    const nlohmann::json envelope = nlohmann::json::parse(harness.server()->postRequest(
        "playerId=" + account.playerId + "&playerName=x&msgId=getLoadGameData&sendData=&bTest=false",
        account.token));
    return envelope["resultCode"] == "0" ? envelope["data"][0]["game_data"].get<std::string>() : "";
}

nlohmann::json settingsOnDisk(GameHarness& harness) {
    std::ifstream in(harness.dataDir() + "/settings.json");
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str(), nullptr, false);
}

class ServerFaults : public testing::TestWithParam<Fault> {
protected:
    ServerFaults() : scripted(game.server()->port()), input(game.app(), {}), autoplay(input) {}

    // Frames with the bot steering; `waitForAnswers` lets each frame wait for an answer in flight, as a
    // headless run does, so a quick answer is not overtaken by simulated time.
    void play(double seconds, bool waitForAnswers) {
        for (int i = 0; i < static_cast<int>(seconds * engine::kFramesPerSecond); ++i) {
            autoplay.beforeFrame(frame++);
            if (waitForAnswers)
                game.step(1);
            else
                game.stepWithoutWaiting(1);
            const Popup_Notice* notice = game.scene() ? game.scene()->getNoticePopup() : nullptr;
            if (notice && notice->getText() == getLocalizedString("error_save_game_data"))
                sawSaveNotice = true;
        }
    }

    GameHarness game;
    ScriptedServer scripted;
    InputRouter input;
    Autoplay autoplay;
    long frame = 0;
    bool sawSaveNotice = false;
};

TEST_P(ServerFaults, TheRunGoesOnTheSaveMeetsItsNoticeAndNothingIsLost) {
    Request::setServerUrl(scripted.baseUrl());
    game.launchToTitle();
    const DeviceAccount account = game.signIn("Fay");
    g_user->saveData(nullptr);
    game.step(60);
    const std::string answered = storedDocument(game, account);
    ASSERT_FALSE(answered.empty());
    engine::UserDefault::getInstance()->setIntegerForKey("fault.marker", 7);
    const nlohmann::json settingsBefore = settingsOnDisk(game);
    ASSERT_TRUE(settingsBefore.is_object());

    UI_Watch* watch = game.scene()->getUiWatch();
    watch->startGame(watch);
    play(6, true);
    ASSERT_EQ(game.uiStatus(), UI_STATUS_PLAY);
    const float distanceAtFault = g_config->getDistance();

    switch (GetParam()) {
    case Fault::Stopped:
        game.server()->stop();
        break;
    case Fault::Slow:
        scripted.holdNext("saveGameData");
        break;
    case Fault::Garbage:
        scripted.answerNext("saveGameData", 200, "#garbage#");
        break;
    }
    g_user->setLevel(1, 6); // a level-up during the run saves the record
    g_user->saveData(nullptr);
    play(25, GetParam() != Fault::Slow);
    if (GetParam() == Fault::Slow)
        scripted.releaseHeld(); // the answer comes, 25 s late: the game gave up on it long before

    EXPECT_TRUE(sawSaveNotice) << "the save notice was never shown";
    EXPECT_TRUE(engine::UserDefault::getInstance()->flush());
    const nlohmann::json settingsAfter = settingsOnDisk(game);
    ASSERT_TRUE(settingsAfter.is_object()) << "the settings file is no longer readable";
    EXPECT_EQ(settingsAfter, nlohmann::json::parse(engine::UserDefault::getInstance()->toJson()));
    for (const auto& [key, value] : settingsBefore.items())
        EXPECT_TRUE(settingsAfter.contains(key)) << key << " was lost";
    EXPECT_EQ(settingsAfter.value("fault.marker", 0), 7);

    if (GetParam() == Fault::Slow) {
        // While the save waits, the busy indicator covers the watch and the bot cannot steer, so the run
        // ends; the game goes on to the title. The late save reached the server whole.
        EXPECT_TRUE(game.uiStatus() == UI_STATUS_TITLE || game.uiStatus() == UI_STATUS_PLAY ||
                    game.uiStatus() == UI_STATUS_RESULT)
            << "status " << game.uiStatus();
        // The held request goes on to the real server on the scripted server's thread.
        int storedLevel = 0;
        for (int wait = 0; wait < 100 && storedLevel != 6; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            storedLevel = nlohmann::json::parse(storedDocument(game, account))["level_normal"].get<int>();
        }
        EXPECT_EQ(storedLevel, 6);
        return;
    }
    EXPECT_GT(g_config->getDistance(), distanceAtFault + 0.5f) << "the run stopped";
    EXPECT_EQ(g_user->getLevel(1), 6) << "the record in memory keeps the level-up";
    if (GetParam() == Fault::Stopped)
        game.server()->start();
    EXPECT_EQ(storedDocument(game, account), answered) << "the server keeps its last answered document";
    // The server answers again: the next save holds the whole record.
    g_user->saveData(nullptr);
    play(2, true);
    EXPECT_EQ(storedDocument(game, account), g_user->makeGameDataDocument());
    EXPECT_EQ(nlohmann::json::parse(storedDocument(game, account))["level_normal"], 6);
}

INSTANTIATE_TEST_SUITE_P(Faults, ServerFaults, testing::Values(Fault::Stopped, Fault::Slow, Fault::Garbage),
                         [](const testing::TestParamInfo<Fault>& param) {
                             switch (param.param) {
                             case Fault::Stopped:
                                 return "Stopped";
                             case Fault::Slow:
                                 return "AnswersAfter25s";
                             default:
                                 return "Garbage";
                             }
                         });

} // namespace
