// The player record through the whole game, loaded from and saved to the real game server on loopback (a
// scripted server in front of it only for answers a real server never gives).
#include "GameHarness.h"
#include "ScriptedServer.h"

#include "app/GameApp.h"
#include "app/HostBridge.h"
#include "app/LocalizedString.h"
#include "data/BaseData.h"
#include "data/InappInfo.h"
#include "data/Request.h"
#include "data/User.h"
#include "popups/Popup_Notice.h"
#include "run/Config.h"
#include "run/UI_PlayScreen.h"
#include "scene/GameScene.h"
#include "screens/Option.h"
#include "screens/UI_BatteryScreen.h"
#include "screens/UI_OptionScreen.h"
#include "watch/UI_Watch.h"

#include "engine/ActionInstant.h"
#include "engine/UserDefault.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <map>
#include <set>
#include <thread>

using rovix::test::DeviceAccount;
using rovix::test::envelopeBody;
using rovix::test::GameHarness;
using rovix::test::ScriptedServer;

namespace {

bool settled() {
    return g_gameScene && g_gameScene->getLoadingCount() == 0 && Request::getWaitingCount() == 0;
}

bool loadedAndSettled() {
    return g_user && g_user->isLoadedGameData() && settled();
}

// The document the real server holds for the player, as its load answers it ("" when it holds none).
std::string storedDocument(GameHarness& harness, const DeviceAccount& account) {
    const std::string answer = harness.server()->postRequest(
        "playerId=" + account.playerId + "&playerName=x&msgId=getLoadGameData&sendData=&bTest=false",
        account.token);
    const nlohmann::json envelope = nlohmann::json::parse(answer);
    if (envelope["resultCode"] != "0")
        return "";
    return envelope["data"][0]["game_data"].get<std::string>();
}

// The game-data document of a record that holds the given levels, counts and used slots.
std::string documentOf(const std::string& playerId, const std::string& name, int easy, int normal, int hard,
                       const std::map<int, int>& counts, const std::set<int>& used) {
    std::string text = R"({"playerId":")" + playerId + R"(","plyaerName":")" + name + R"(","level_easy":)" +
                       std::to_string(easy) + R"(,"level_normal":)" + std::to_string(normal) +
                       R"(,"level_hard":)" + std::to_string(hard);
    for (int slot = 0; slot < User::kSlotCount; ++slot) {
        char members[64];
        std::snprintf(members, sizeof members, R"(,"item_%03d":%d,"item_used_%03d":%s)", slot,
                      counts.count(slot) ? counts.at(slot) : 0, slot, used.count(slot) ? "true" : "false");
        text += members;
    }
    return text + "}";
}

// The host of a player who was signed in on the last run: the launch's silent sign-in succeeds at once.
void signInSilentlyAtLaunch(rovix::test::TestHost& host, const DeviceAccount& account) {
    host.lastLogin = true;
    host.answerSignIn = [&host, account](bool) {
        host.token = account.token;
        host.signedIn = true;
        hostSignIn(account.playerId.c_str(), account.playerName.c_str());
    };
}

const char* levelKey(int mode) {
    const char* keys[] = {"level_easy", "level_normal", "level_hard"};
    return keys[mode];
}

long storedLevel(GameHarness& harness, const DeviceAccount& account, int mode) {
    return nlohmann::json::parse(storedDocument(harness, account))[levelKey(mode)].get<long>();
}

// Starts a run from the title and takes it to the next level's mark, where the next traffic tick levels up.
bool levelUpInARun(GameHarness& harness, int mode, long level) {
    harness.scene()->startGame();
    if (!harness.stepUntil([&harness] { return harness.uiStatus() == UI_STATUS_PLAY; }))
        return false;
    harness.stepSeconds(UI_PlayScreen::kStartSeconds);
    g_config->setDistance(5.0f * static_cast<float>(level));
    return harness.stepUntil([&] { return g_user->getLevel(mode) == level + 1; });
}

// Launches to the title with every request going through the scripted server, and signs a player in.
DeviceAccount launchAndSignInThrough(GameHarness& harness, const ScriptedServer& scripted,
                                     const std::string& name) {
    Request::setServerUrl(scripted.baseUrl());
    harness.launchToTitle();
    return harness.signIn(name);
}

int storedSkinIndex() {
    return engine::UserDefault::getInstance()->getIntegerForKey("SKIN_ITEM_INDEX", -1);
}

} // namespace

// Part of the start-up: catalog, completion, sign-in through the host, load; a player the server does not
// know gets a fresh record with the free items, stored at once.
TEST(UserRecord, TheStartUpSignsInAndStoresAFirstTimePlayersFreshRecord) {
    GameHarness harness;
    ScriptedServer scripted(harness.server()->port());
    Request::setServerUrl(scripted.baseUrl());
    const DeviceAccount account = harness.server()->registerDevice("first-time-device-01", "Mia");
    rovix::test::TestHost& host = harness.host();
    signInSilentlyAtLaunch(host, account);
    harness.launch();
    harness.stepSeconds(1);
    EXPECT_EQ(harness.uiStatus(), UI_STATUS_SPLASH);
    EXPECT_TRUE(scripted.msgIds().empty()) << "nothing is asked behind the splash";
    ASSERT_TRUE(harness.stepUntil(loadedAndSettled));

    EXPECT_EQ(scripted.msgIds(),
              (std::vector<std::string>{"getBaseInappInfo", "getLoadGameData", "saveGameData"}))
        << "catalog, load (the server holds nothing: result 2), then the fresh record is saved at once";
    std::vector<std::string> signInSteps;
    for (const rovix::test::HostCall& call : host.calls)
        if (call.name == "isLastLogin" || call.name == "isSignInGoogle" || call.name == "signInGoogle")
            signInSteps.push_back(call.name + (call.args.empty() ? "" : " " + call.args[0]));
    EXPECT_EQ(signInSteps, (std::vector<std::string>{"isLastLogin", "isSignInGoogle", "signInGoogle false"}));
    EXPECT_EQ(harness.popupStatus(), POPUP_NONE);

    for (int mode = 0; mode < 3; ++mode)
        EXPECT_EQ(g_user->getLevel(mode), 1);
    const std::string fresh = documentOf(account.playerId, "Mia", 1, 1, 1, {{1, 1}, {10, 1}}, {10});
    EXPECT_EQ(g_user->makeGameDataDocument(), fresh)
        << "the free continue (slot 1) and the free skin (slot 10) are held; only the skin is in use";
    EXPECT_EQ(storedDocument(harness, account), fresh);
}

// The load acts only over the title. A player who opens the options (or is offered the rate screen) before
// the catalog is in must still get the record once the title is back, not the "unloaded" notice at start.
TEST(UserRecord, ALoadAskedForOverTheOptionsComesWhenTheTitleReturns) {
    GameHarness harness;
    ScriptedServer scripted(harness.server()->port());
    Request::setServerUrl(scripted.baseUrl());
    const DeviceAccount account = harness.server()->registerDevice("options-first-device", "Ida");
    signInSilentlyAtLaunch(harness.host(), account);
    scripted.holdNext("getBaseInappInfo");
    harness.launch();
    ASSERT_TRUE(harness.stepUntil([&] { return harness.uiStatus() == UI_STATUS_TITLE; }));
    g_gameScene->getUiWatch()->showOptionScreen();
    ASSERT_EQ(harness.uiStatus(), UI_STATUS_OPTION);
    scripted.releaseHeld();
    ASSERT_TRUE(harness.stepUntil([] { return g_baseData && g_baseData->isAllResponsed() && g_playerId; }));
    harness.stepSeconds(2);
    EXPECT_FALSE(g_user->isLoadedGameData()) << "no load over the options";

    g_gameScene->getUiWatch()->hideOptionScreen();
    ASSERT_EQ(harness.uiStatus(), UI_STATUS_TITLE);
    ASSERT_TRUE(harness.stepUntil(loadedAndSettled));
    EXPECT_EQ(scripted.msgIds(),
              (std::vector<std::string>{"getBaseInappInfo", "getLoadGameData", "saveGameData"}));
    harness.stepSeconds(2);
    EXPECT_EQ(scripted.msgIds().size(), 3u) << "one load, and no second one at a later return of the title";
    g_gameScene->getUiWatch()->showOptionScreen();
    g_gameScene->getUiWatch()->hideOptionScreen();
    harness.stepSeconds(1);
    EXPECT_EQ(scripted.msgIds().size(), 3u);
}

TEST(UserRecord, ASavedRecordLoadsBackEqualAfterARestartOfTheGameAndOfTheServer) {
    GameHarness harness;
    harness.launchToTitle();
    const DeviceAccount account = harness.signIn("Kai");
    g_user->setLevel(0, 4);
    g_user->setLevel(2, 9);
    g_user->updateData("rovix.battery.5");
    g_user->updateData("rovix.skin.13");
    g_user->setUsedItem(ITEM_TYPE_BATTERY, 5, true);
    g_user->setUsedItem(ITEM_TYPE_SKIN, 13, true);
    g_user->retainContinueCount();
    g_user->saveData(nullptr);
    ASSERT_TRUE(harness.stepUntil(settled));
    const std::string saved = g_user->makeGameDataDocument();
    EXPECT_EQ(saved,
              documentOf(account.playerId, "Kai", 4, 1, 9, {{1, 1}, {5, 5}, {10, 1}, {13, 1}}, {5, 13}));
    EXPECT_EQ(storedDocument(harness, account), saved);

    harness.server()->stop();
    harness.server()->start();
    harness.scene()->restartGame(harness.scene());
    EXPECT_FALSE(g_user->isLoadedGameData()) << "a restart starts with a fresh record";
    ASSERT_TRUE(harness.stepUntil(loadedAndSettled));
    EXPECT_EQ(g_user->makeGameDataDocument(), saved);
    EXPECT_EQ(g_user->getContinueCount(), 0) << "continues taken are not part of the document";
    EXPECT_EQ(storedSkinIndex(), 13) << "the highest used slot";
}

TEST(UserRecord, EachLoadAnswerIsAppliedOrRefusedWithTheLoadNotice) {
    GameHarness harness;
    ScriptedServer scripted(harness.server()->port());
    const DeviceAccount account = launchAndSignInThrough(harness, scripted, "Lee");
    const auto doc = [&account](int easyLevel) {
        return documentOf(account.playerId, "Lee", easyLevel, 2, 3, {{1, 1}, {10, 1}}, {10});
    };
    enum Expect { Applied, Fresh, Refused };
    struct Case {
        const char* what;
        int status;
        std::string body; // status 0: no answer ever comes; status -1: the server is down
        Expect expect;
        int easyLevel; // after the answer
    };
    const Case cases[] = {
        {"a document", 200, envelopeBody("0", {{{"game_data", doc(5)}}}), Applied, 5},
        {"two rows: the second wins", 200,
         envelopeBody("0", {{{"game_data", doc(6)}}, {{"game_data", doc(7)}}}), Applied, 7},
        {"success without a document", 200, envelopeBody("0", nlohmann::json::array({{{"other", "x"}}})),
         Refused, 33},
        {"success with a document that is no object", 200, envelopeBody("0", {{{"game_data", "[1]"}}}),
         Refused, 33},
        {"no document: whatever the rows hold", 200, envelopeBody("2", {{{"game_data", doc(8)}}}), Fresh, 1},
        {"the server refuses", 200, envelopeBody("5"), Refused, 33},
        {"garbage", 200, "#garbage#", Refused, 33},
        {"an HTTP failure", 503, "", Refused, 33},
        {"the server is down", -1, "", Refused, 33},
        {"no answer at all", 0, "", Refused, 33},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (harness.scene()->getNoticePopup())
            harness.scene()->hideNoticePopup();
        g_user->setLevel(0, 33);
        engine::UserDefault::getInstance()->setIntegerForKey("SKIN_ITEM_INDEX", 12);
        const int saves = scripted.countOf("saveGameData");
        if (c.status == 0)
            scripted.holdNext("getLoadGameData");
        else if (c.status > 0)
            scripted.answerNext("getLoadGameData", c.status, c.body);
        Request::setServerUrl(c.status < 0 ? "http://127.0.0.1:9/" : scripted.baseUrl());
        g_user->loadData();
        if (c.status == 0) {
            harness.stepWithoutWaiting(20 * 60 + 30);
            EXPECT_EQ(harness.popupStatus(), POPUP_NONE) << "still waiting after twenty checks";
            harness.stepWithoutWaiting(60);
        }
        ASSERT_TRUE(harness.stepUntil(settled, 5));
        EXPECT_EQ(g_user->getLevel(0), c.easyLevel);
        EXPECT_EQ(g_user->isLoadedGameData(), c.expect != Refused);
        EXPECT_EQ(scripted.countOf("saveGameData") - saves, c.expect == Fresh ? 1 : 0);
        EXPECT_EQ(storedSkinIndex(), c.expect == Applied ? 10 : 12)
            << "only an applied document sets the shown skin (the watch then shows the used one, slot 10)";
        if (c.expect == Refused) {
            ASSERT_EQ(harness.popupStatus(), POPUP_NOTICE);
            EXPECT_EQ(harness.scene()->getNoticePopup()->getText(),
                      getLocalizedString("error_unload_game_data"));
        } else {
            EXPECT_EQ(harness.popupStatus(), POPUP_NONE);
        }
    }
}

TEST(UserRecord, AFailedSaveRetriedRunsItsCompletionExactlyOnce) {
    GameHarness harness;
    ScriptedServer scripted(harness.server()->port());
    const DeviceAccount account = launchAndSignInThrough(harness, scripted, "Ode");
    int runs = 0;
    g_user->setLevel(1, 4);
    scripted.answerNext("saveGameData", 200, envelopeBody("5"));
    g_user->saveData(engine::CallFunc::create([&runs] { ++runs; }));
    ASSERT_TRUE(harness.stepUntil(settled, 5));
    ASSERT_EQ(harness.popupStatus(), POPUP_NOTICE);
    EXPECT_EQ(harness.scene()->getNoticePopup()->getText(), getLocalizedString("error_save_game_data"));
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(g_user->getLevel(1), 4) << "the record in memory stays as it was";

    harness.scene()->getNoticePopup()->selectorCloseButton(nullptr); // the notice's button retries
    ASSERT_TRUE(harness.stepUntil(settled, 5));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(storedDocument(harness, account), g_user->makeGameDataDocument());
    g_user->saveData(nullptr);
    ASSERT_TRUE(harness.stepUntil(settled, 5));
    harness.stepSeconds(1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(scripted.countOf("saveGameData"), 4)
        << "the fresh record's, the failed one, the retry, the last";
}

// The server's tokens expire: the save and the load after it sign in again by themselves and go through, with
// nothing for the player to see but the busy indicator.
TEST(UserRecord, AnExpiredTokenIsRenewedByItselfAndTheRequestGoesThrough) {
    rovix::test::HarnessOptions options;
    options.tokenLifetimeSeconds = 1;
    GameHarness harness(options);
    harness.launchToTitle();
    const DeviceAccount account = harness.signIn("Eve");
    const std::string firstToken = harness.host().token;
    // Time stamps are whole seconds: a token of a one-second lifetime is gone within three.
    std::this_thread::sleep_for(std::chrono::milliseconds(3100));

    g_user->setLevel(0, 7);
    g_user->saveData(nullptr);
    ASSERT_TRUE(harness.stepUntil(settled, 5));
    EXPECT_NE(harness.popupStatus(), POPUP_NOTICE);
    EXPECT_EQ(harness.host().countOf("renewServerToken"), 1u);
    EXPECT_NE(harness.host().token, firstToken);
    const DeviceAccount renewed{account.playerId, account.playerName, harness.host().token};
    EXPECT_EQ(storedDocument(harness, renewed), g_user->makeGameDataDocument());

    std::this_thread::sleep_for(std::chrono::milliseconds(3100));
    harness.scene()->restartGame(harness.scene());
    ASSERT_TRUE(harness.stepUntil(loadedAndSettled));
    EXPECT_NE(harness.popupStatus(), POPUP_NOTICE);
    EXPECT_EQ(g_user->getLevel(0), 7);
    EXPECT_EQ(harness.host().countOf("renewServerToken"), 2u);
}

TEST(UserRecord, AServerThatStopsMidRunAndComesBackTakesTheNextSaveWithNothingLost) {
    GameHarness harness;
    harness.launchToTitle();
    const DeviceAccount account = harness.signIn("Ivo");
    UI_BatteryScreen* battery = harness.scene()->getUiWatch()->getBatteryScreen();
    const int energy = battery->getBatteryCount();
    harness.scene()->startGame();
    ASSERT_TRUE(harness.stepUntil([&harness] { return harness.uiStatus() == UI_STATUS_PLAY; }));
    EXPECT_EQ(battery->getBatteryCount(), energy - 1);

    harness.server()->stop();
    g_user->setLevel(1, 6); // a level-up during the run
    g_user->saveData(nullptr);
    ASSERT_TRUE(harness.stepUntil(settled, 5));
    ASSERT_EQ(harness.popupStatus(), POPUP_NOTICE);
    EXPECT_EQ(harness.scene()->getNoticePopup()->getText(), getLocalizedString("error_save_game_data"));

    harness.server()->start();
    harness.scene()->getNoticePopup()->selectorCloseButton(nullptr);
    ASSERT_TRUE(harness.stepUntil(settled, 5));
    const std::string stored = storedDocument(harness, account);
    EXPECT_EQ(stored, g_user->makeGameDataDocument());
    EXPECT_EQ(nlohmann::json::parse(stored)["level_normal"], 6);
}

// A run that levels up ends while the server is slow to store its record, and the player restarts before the
// save is answered. The game gives up on that exchange (the HTTP client's read time-out) while the server
// still stores it later; the new record's load meanwhile answers the older copy. The level reached must stay,
// in memory and on the server, also after the next save.
TEST(UserRecord, ALevelUpSavedJustBeforeARestartSurvivesASlowServer) {
    GameHarness harness;
    ScriptedServer scripted(harness.server()->port());
    const DeviceAccount account = launchAndSignInThrough(harness, scripted, "Rex");
    engine::UserDefault::getInstance()->setBoolForKey("KEY_RATE", true); // no rate screen after a long run
    const int mode = g_option->getMode();
    enum class End { Crash, OptionMenu };
    for (const End end : {End::Crash, End::OptionMenu}) {
        SCOPED_TRACE(end == End::Crash ? "a crash, the result ranking, then a restart"
                                       : "the run ended from the option menu, then a restart");
        ASSERT_TRUE(harness.stepUntil(loadedAndSettled));
        const long level = g_user->getLevel(mode);
        ASSERT_TRUE(levelUpInARun(harness, mode, level));

        scripted.holdNext("saveGameData");
        const int saves = scripted.countOf("saveGameData");
        if (end == End::OptionMenu) {
            harness.scene()->selectorOptionButton(nullptr);
            UI_OptionScreen* options = harness.scene()->getUiWatch()->getUiOptionScreen();
            options->setMenuCursor(UI_OptionScreen::kRowEndRun);
            options->selectorRightButton();
        }
        ASSERT_TRUE(harness.stepUntil([&harness] { return harness.uiStatus() == UI_STATUS_RESULT; }, 120));
        ASSERT_TRUE(harness.stepUntil([&] { return scripted.countOf("saveGameData") > saves; }));
        harness.scene()->restartGame(harness.scene());
        harness.stepSeconds(0.5);
        EXPECT_NE(harness.scene()->getLoadingPopup(), nullptr) << "the player waits under the busy indicator";

        ASSERT_TRUE(harness.stepUntil(loadedAndSettled, 60));
        EXPECT_EQ(g_user->getLevel(mode), level + 1) << "the record in memory keeps the level-up";
        scripted.releaseHeld(); // the slow server stores the run's record at last
        ASSERT_TRUE(scripted.waitUntilAnswered());
        g_user->saveData(nullptr); // as the start of the next run does
        ASSERT_TRUE(harness.stepUntil(settled, 5));
        EXPECT_EQ(storedLevel(harness, account, mode), level + 1) << "the server keeps the level-up";
    }
}

// A run saves the record only when it ends. A level reached mid-run stays on the device, so a game ended
// before that save (here the record is thrown away by a restart mid-run, as by a kill; the settings store
// keeps it across the program's end) still has it, and the next load saves it.
TEST(UserRecord, ALevelReachedMidRunSurvivesTheGameEndingBeforeTheRunsSave) {
    GameHarness harness;
    harness.launchToTitle();
    const DeviceAccount account = harness.signIn("Ola");
    const int mode = g_option->getMode();
    const long level = g_user->getLevel(mode);
    ASSERT_TRUE(levelUpInARun(harness, mode, level));

    harness.scene()->restartGame(harness.scene());
    ASSERT_TRUE(harness.stepUntil(loadedAndSettled));
    EXPECT_EQ(g_user->getLevel(mode), level + 1);
    EXPECT_EQ(storedLevel(harness, account, mode), level + 1);
}

// What a restart loads when the record's last save was still on its way or failed: the server's copy when
// that save reached it, otherwise the record last sent, which is then saved again.
TEST(UserRecord, ARestartLoadsTheRecordLastSentWhenTheServerMissedItsSave) {
    GameHarness harness;
    ScriptedServer scripted(harness.server()->port());
    const DeviceAccount account = launchAndSignInThrough(harness, scripted, "Noa");
    struct Case {
        const char* what;
        bool refused; // else the server is slow and answers once the game has restarted
        int savesAtLoad;
    };
    const Case cases[] = {
        {"the slow save is answered before the new record's load", false, 0},
        {"the save was refused and the player closed its notice", true, 1},
    };
    long level = g_user->getLevel(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_user->setLevel(2, ++level);
        if (c.refused)
            scripted.answerNext("saveGameData", 200, envelopeBody("5"));
        else
            scripted.holdNext("saveGameData");
        const int saves = scripted.countOf("saveGameData");
        g_user->saveData(nullptr);
        if (c.refused) {
            ASSERT_TRUE(harness.stepUntil(settled, 5));
            ASSERT_EQ(harness.popupStatus(), POPUP_NOTICE);
            harness.pressKey(engine::KeyCode::Back);
            ASSERT_EQ(harness.popupStatus(), POPUP_NONE);
        } else {
            ASSERT_TRUE(harness.stepUntil([&] { return scripted.countOf("saveGameData") > saves; }, 5));
        }
        harness.scene()->restartGame(harness.scene());
        harness.step(10);
        if (!c.refused) {
            EXPECT_EQ(scripted.msgIds().back(), "saveGameData")
                << "the new root layer's requests wait behind it";
        }
        scripted.releaseHeld();
        ASSERT_TRUE(harness.stepUntil(loadedAndSettled));
        EXPECT_EQ(g_user->getLevel(2), level);
        EXPECT_EQ(scripted.countOf("saveGameData") - saves - 1, c.savesAtLoad);
        EXPECT_EQ(storedDocument(harness, account), g_user->makeGameDataDocument());
    }
}

// The used-item rules of the record on the real catalog, with the skin the watch then shows: slot 1 a free
// continue, 2 to 4 paid continues, 5 to 9 battery items (9 unlimited), 10 a free skin, 11 to 13 paid skins.
TEST(UserRecord, UsedFlagsAreSweptAndTheShownSkinFollowsTheHighestUsedSlot) {
    GameHarness harness;
    harness.launchToTitle();
    const DeviceAccount account = harness.signIn("Uma");
    struct Case {
        const char* what;
        std::map<int, int> counts;
        std::set<int> used;
        std::set<int> usedAfter;
        int skinIndex;
    };
    const Case cases[] = {
        {"nothing used: the first free slot of any type", {{1, 1}, {10, 1}}, {}, {1}, 1},
        {"a continue and a skin", {{2, 3}, {11, 1}}, {2, 11}, {2, 11}, 11},
        // The record stores the highest used slot, 13; the watch, rebuilt right after, shows the first used
        // skin and stores its slot.
        {"two skins: the one the watch shows", {{11, 1}, {13, 1}}, {11, 13}, {11, 13}, 11},
        {"a spent continue loses its flag, a skin with no count keeps it", {}, {2, 12}, {12}, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_user->onLoadGameData(RESULT_SUCCESS, documentOf(account.playerId, "Uma", 1, 1, 1, c.counts, c.used),
                               account.playerId);
        harness.step(1);
        std::set<int> used;
        for (int slot = 0; slot < User::kSlotCount; ++slot)
            if (g_user->isUsedItem(slot))
                used.insert(slot);
        EXPECT_EQ(used, c.usedAfter);
        EXPECT_EQ(storedSkinIndex(), c.skinIndex);
        EXPECT_TRUE(g_user->isLoadedGameData());
    }

    // A used continue spent to nothing keeps its flag until the next save answer sweeps it.
    g_user->setItemCount(3, 1);
    g_user->setUsedItem(ITEM_TYPE_CONTINUE, 3, true);
    EXPECT_EQ(g_user->releaseUsedItemCount(ITEM_TYPE_CONTINUE), 0);
    EXPECT_TRUE(g_user->isUsedItem(3));
    g_user->saveData(nullptr);
    ASSERT_TRUE(harness.stepUntil(settled, 5));
    EXPECT_FALSE(g_user->isUsedItem(3));
    EXPECT_EQ(g_user->getUsedItemIndex(ITEM_TYPE_CONTINUE), -1);

    // Free and unlimited items are never spent; an unlimited grant holds one, a counted one adds its count.
    g_user->setItemCount(1, 1);
    g_user->setUsedItem(ITEM_TYPE_CONTINUE, 1, true);
    EXPECT_EQ(g_user->releaseUsedItemCount(ITEM_TYPE_CONTINUE), 1);
    g_user->updateData("rovix.battery.unlimited");
    g_user->updateData("rovix.battery.unlimited");
    EXPECT_EQ(g_user->getItemCount(9), 1);
    g_user->setUsedItem(ITEM_TYPE_BATTERY, 9, true);
    EXPECT_TRUE(g_user->isUsedItemInfinity(ITEM_TYPE_BATTERY));
    EXPECT_EQ(g_user->releaseUsedItemCount(ITEM_TYPE_BATTERY), 1);
    const int before = g_user->getItemCount(5);
    g_user->updateData("rovix.battery.5");
    g_user->updateData("rovix.battery.5");
    EXPECT_EQ(g_user->getItemCount(5), before + 10);
}

namespace {

// A save the game sent under this player's id, as its form carried it.
struct SentSave {
    std::string playerId;
    nlohmann::json document;
};

std::vector<SentSave> savesSent(const ScriptedServer& scripted) {
    std::vector<SentSave> saves;
    for (const rovix::test::SeenRequest& request : scripted.seen()) {
        if (request.msgId != "saveGameData")
            continue;
        httplib::Params form;
        httplib::detail::parse_query_text(request.body, form);
        saves.push_back({form.find("playerId")->second,
                         nlohmann::json::parse(form.find("sendData")->second, nullptr, false)});
    }
    return saves;
}

// The player brings the game back to the title by the watch's own buttons, from whatever screen is up.
void backToTheTitle(GameHarness& harness) {
    if (harness.uiStatus() == UI_STATUS_OPTION)
        harness.scene()->getUiWatch()->hideOptionScreen();
    if (harness.uiStatus() == UI_STATUS_PLAY) {
        harness.scene()->selectorOptionButton(nullptr);
        UI_OptionScreen* options = harness.scene()->getUiWatch()->getUiOptionScreen();
        options->setMenuCursor(UI_OptionScreen::kRowEndRun);
        options->selectorRightButton();
        harness.stepUntil([&harness] { return harness.uiStatus() == UI_STATUS_RESULT; }, 120);
    }
    if (harness.uiStatus() == UI_STATUS_RESULT)
        harness.scene()->selectorOptionButton(nullptr);
}

const char* const kFirstDevice = "harness-device-0001";
const char* const kSecondDevice = "harness-device-0002";

} // namespace

// Two players on one device: a record of the first that the server never confirmed waits on the device
// through the second player's load and saves, and is what the first player gets at the next load.
TEST(UserRecord, AnUnconfirmedRecordWaitsForItsOwnPlayerThroughAnotherPlayersLoad) {
    GameHarness harness;
    ScriptedServer scripted(harness.server()->port());
    launchAndSignInThrough(harness, scripted, "Ana");
    g_user->setLevel(1, 5);
    scripted.answerNext("saveGameData", 200, envelopeBody("5"));
    g_user->saveData(nullptr);
    ASSERT_TRUE(harness.stepUntil(settled, 5));
    ASSERT_EQ(harness.popupStatus(), POPUP_NOTICE);
    harness.pressKey(engine::KeyCode::Back);

    const DeviceAccount bea = harness.signIn("Bea", kSecondDevice);
    ASSERT_TRUE(harness.stepUntil(loadedAndSettled));
    EXPECT_EQ(g_user->getLevel(1), 1) << "Bea starts afresh";
    g_user->setLevel(0, 3);
    g_user->saveData(nullptr);
    ASSERT_TRUE(harness.stepUntil(settled, 5));

    const DeviceAccount ana = harness.signIn("Ana", kFirstDevice);
    ASSERT_TRUE(harness.stepUntil(loadedAndSettled));
    EXPECT_EQ(g_user->getLevel(1), 5) << "Ana's unconfirmed record is offered at her load";
    EXPECT_EQ(g_user->getLevel(0), 1);
    EXPECT_EQ(storedLevel(harness, ana, 1), 5) << "and saved again";
    EXPECT_EQ(storedLevel(harness, bea, 0), 3);
    EXPECT_EQ(storedLevel(harness, bea, 1), 1);
}

// Another player signs in while the first one's record is in use away from the title (the host reports an
// account switch made outside the game): that record is dropped and the new player's loaded before any save,
// so nothing of the first player's is ever stored as the second's, and a level the first reached in a run
// still waits for the first.
TEST(UserRecord, AnAccountSwitchAwayFromTheTitleLoadsTheNewPlayersRecordBeforeAnySave) {
    enum class Where { Options, Run };
    for (const Where where : {Where::Options, Where::Run}) {
        SCOPED_TRACE(where == Where::Options ? "in the options" : "in a run, after a level-up");
        GameHarness harness;
        ScriptedServer scripted(harness.server()->port());
        launchAndSignInThrough(harness, scripted, "Ana");
        engine::UserDefault::getInstance()->setBoolForKey("KEY_RATE", true); // no rate screen
        const int mode = g_option->getMode();
        if (where == Where::Options) {
            g_user->setLevel(mode, 7);
            g_user->saveData(nullptr);
            ASSERT_TRUE(harness.stepUntil(settled, 5));
            harness.scene()->getUiWatch()->showOptionScreen();
            ASSERT_EQ(harness.uiStatus(), UI_STATUS_OPTION);
        } else {
            g_user->setLevel(mode, 6);
            g_user->saveData(nullptr);
            ASSERT_TRUE(harness.stepUntil(settled, 5));
            ASSERT_TRUE(levelUpInARun(harness, mode, 6));
            ASSERT_EQ(harness.uiStatus(), UI_STATUS_PLAY);
        }
        const long anasLevel = g_user->getLevel(mode);

        const DeviceAccount bea = harness.signIn("Bea", kSecondDevice);
        EXPECT_TRUE(harness.stepUntil(
            [&] { return harness.uiStatus() == UI_STATUS_TITLE && loadedAndSettled(); }, 30));
        EXPECT_EQ(g_user->getLevel(mode), 1) << "Bea's record";
        backToTheTitle(harness);
        ASSERT_TRUE(harness.stepUntil(loadedAndSettled, 30));
        harness.scene()->startGame(); // a run's start saves the record
        ASSERT_TRUE(harness.stepUntil([&harness] { return harness.uiStatus() == UI_STATUS_PLAY; }));
        ASSERT_TRUE(harness.stepUntil(settled, 5));

        int beasSaves = 0;
        for (const SentSave& save : savesSent(scripted)) {
            if (save.playerId != bea.playerId)
                continue;
            ++beasSaves;
            EXPECT_EQ(save.document.value(levelKey(mode), 0), 1)
                << "a save under Bea's id with Ana's record: " << save.document.dump();
        }
        EXPECT_GE(beasSaves, 1);
        for (const std::string& document : harness.server()->documentsOf(bea))
            EXPECT_EQ(nlohmann::json::parse(document)[levelKey(mode)], 1)
                << "Bea's stored documents and history: " << document;

        backToTheTitle(harness);
        harness.signIn("Ana", kFirstDevice);
        ASSERT_TRUE(harness.stepUntil(loadedAndSettled, 30));
        EXPECT_EQ(g_user->getLevel(mode), anasLevel)
            << "Ana's record, with what she reached before the switch";
    }
}

// A load still on its way when another player signs in over the title answers for the player before: that
// answer is not the new player's record. Here it is a first-time player's "no document", which would
// otherwise store a fresh record over the returning player's, who then waits for the time-out of her own load
// (the answer discarded the HTTP client it was queued on) and restarts.
TEST(UserRecord, ALoadAnsweredAfterAnotherPlayerSignedInIsNotTakenAsTheirs) {
    GameHarness harness;
    ScriptedServer scripted(harness.server()->port());
    launchAndSignInThrough(harness, scripted, "Bea");
    g_user->setLevel(0, 4);
    g_user->saveData(nullptr);
    ASSERT_TRUE(harness.stepUntil(settled, 5));
    const size_t savesBefore = savesSent(scripted).size();

    const DeviceAccount newcomer = harness.server()->registerDevice(kSecondDevice, "Cy");
    scripted.holdNext("getLoadGameData");
    harness.host().token = newcomer.token;
    hostSignIn(newcomer.playerId.c_str(), newcomer.playerName.c_str());
    ASSERT_TRUE(harness.stepUntil([&] { return scripted.countOf("getLoadGameData") == 2; }, 5));
    const DeviceAccount bea = harness.server()->registerDevice(kFirstDevice, "Bea");
    harness.host().token = bea.token;
    hostSignIn(bea.playerId.c_str(), bea.playerName.c_str());
    harness.stepSeconds(1);
    scripted.releaseHeld();
    // A "no document" answer discards the HTTP client, and Bea's load queued on it ends by the time-out.
    ASSERT_TRUE(harness.stepUntil([&harness] { return harness.popupStatus() == POPUP_NOTICE; }, 30));
    harness.scene()->getNoticePopup()->selectorCloseButton(nullptr); // its button restarts the game
    ASSERT_TRUE(harness.stepUntil(loadedAndSettled));
    harness.stepSeconds(1);

    EXPECT_EQ(g_user->getLevel(0), 4);
    EXPECT_EQ(storedLevel(harness, bea, 0), 4);
    const std::vector<SentSave> saves = savesSent(scripted);
    for (size_t i = savesBefore; i < saves.size(); ++i)
        EXPECT_EQ(saves[i].document.value("level_easy", 0), 4) << "Cy's fresh record saved as Bea's";
}
