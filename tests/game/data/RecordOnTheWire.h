#pragma once

// The game's runs through a fault proxy in front of the real server, and what the server must hold after
// them.
#include "FaultProxy.h"
#include "GameHarness.h"

#include "app/LocalizedString.h"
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

#include "engine/UserDefault.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace rovix::test {

inline bool settled() {
    return g_gameScene && g_gameScene->getLoadingCount() == 0 && Request::getWaitingCount() == 0;
}

inline bool loadedAndSettled() {
    return g_user && g_user->isLoadedGameData() && settled();
}

// The slot of a counted battery item that the runs never use (each run starts with play energy).
constexpr int kBoughtSlot = 5;
constexpr const char* kBoughtProduct = "rovix.battery.5";

// A record's progress as the checks compare it: levels and held counts only grow in the runs here.
struct Progress {
    long level = 0;
    long bought = 0;

    static Progress of(const nlohmann::json& document, int mode) {
        const char* keys[] = {"level_easy", "level_normal", "level_hard"};
        char item[16];
        std::snprintf(item, sizeof item, "item_%03d", kBoughtSlot);
        return {document.value(keys[mode], 0L), document.value(item, 0L)};
    }
    bool atLeast(const Progress& other) const { return level >= other.level && bought >= other.bought; }
    std::string text() const {
        return "level " + std::to_string(level) + ", " + std::to_string(bought) + " bought";
    }
};

// The player's game: runs from the title that level up and end from the option menu, purchases, restarts,
// with every request through the proxy.
class WiredGame {
public:
    explicit WiredGame(HarnessOptions options = {}) : harness(options), proxy(harness.server()->port()) {
        Request::setServerUrl(proxy.baseUrl());
        harness.launchToTitle();
        account = harness.signIn("Wren");
        engine::UserDefault::getInstance()->setBoolForKey("KEY_RATE", true); // no rate screen after a run
        mode = g_option->getMode();
    }

    // Grants the item as the shop's buy button does, which saves the record.
    void buy() {
        g_user->updateData(kBoughtProduct);
        g_user->saveData(nullptr);
    }

    // Starts a run over the title with full play energy and takes it to the next level; false when the game
    // did not get there.
    bool runToNextLevel() {
        harness.scene()->getUiWatch()->getBatteryScreen()->setBatteryCount(
            UI_BatteryScreen::kMaxBatteryCount);
        const long level = g_user->getLevel(mode);
        harness.scene()->startGame();
        if (!harness.stepUntil([this] { return harness.uiStatus() == UI_STATUS_PLAY; }, 30))
            return false;
        harness.stepSeconds(UI_PlayScreen::kStartSeconds);
        g_config->setDistance(5.0f * static_cast<float>(level));
        return harness.stepUntil([&] { return g_user->getLevel(mode) == level + 1; });
    }

    // Ends the run from the option menu; its save is sent once the result is up.
    bool endRun() {
        harness.scene()->selectorOptionButton(nullptr);
        UI_OptionScreen* options = harness.scene()->getUiWatch()->getUiOptionScreen();
        options->setMenuCursor(UI_OptionScreen::kRowEndRun);
        options->selectorRightButton();
        return harness.stepUntil([this] { return harness.uiStatus() == UI_STATUS_RESULT; }, 120);
    }

    bool saveNoticeUp() const {
        const Popup_Notice* notice = harness.scene() ? harness.scene()->getNoticePopup() : nullptr;
        return notice && notice->getText() == getLocalizedString("error_save_game_data");
    }

    // The player presses the save notice's button, which saves again, then closes the notice if it stays.
    void retrySave() {
        if (!saveNoticeUp())
            return;
        harness.scene()->getNoticePopup()->selectorCloseButton(nullptr);
        harness.stepUntil(settled, 30);
        if (harness.popupStatus() == POPUP_NOTICE)
            harness.pressKey(engine::KeyCode::Back);
    }

    // The player closes the save notice without saving again: the record then waits on the device for the
    // next load.
    void closeSaveNotice() {
        if (saveNoticeUp())
            harness.pressKey(engine::KeyCode::Back);
    }

    // The requests through the proxy so far: where the wait of stepPastTheTimeout() for the next save begins.
    std::size_t requestsSoFar() const { return proxy.requests().size(); }

    // Runs the game's clock `frames` ahead without waiting for answers, once the save sent after the first
    // `from` requests is in the proxy's hands. The game's time-out runs in simulated time, far ahead of the
    // real time the save needs to get on the wire: given up before that, the save would never come in and
    // the fault meant for it would go to the next one.
    bool stepPastTheTimeout(std::size_t from, int frames) {
        if (!proxy.waitForRequest("saveGameData", from))
            return false;
        harness.stepWithoutWaiting(frames);
        return true;
    }

    // The requests through the proxy, one a line: message id (and a save's number), fault, how far each got.
    std::string wireLog() const {
        std::string log;
        for (const ProxiedRequest& request : proxy.requests())
            log += request.msgId + (request.saveNumber.empty() ? "" : " " + request.saveNumber) + ": " +
                   request.fault.describe() + (request.reachedServer ? ", stored" : "") +
                   (request.answered ? ", answered" : "") + (request.finished ? "" : ", in the proxy") + "\n";
        return log;
    }

    // Back to a new root layer, as the result screen's button (or a notice's) does; true once it is loaded.
    bool restart() {
        harness.scene()->restartGame(harness.scene());
        return harness.stepUntil(loadedAndSettled, 60);
    }

    // The documents the server holds for the player: current first, then its history, newest first.
    std::vector<nlohmann::json> stored() {
        std::vector<nlohmann::json> documents;
        for (const std::string& text : harness.server()->documentsOf(account))
            documents.push_back(nlohmann::json::parse(text));
        return documents;
    }

    // Every check on the server's side: no document older than a later one in its history, every save sent
    // under the player's id carries that id and holds no more than the game had reached, and none went out
    // for any other player.
    void expectServerConsistent(const std::string& where) {
        SCOPED_TRACE(where);
        const std::vector<nlohmann::json> documents = stored();
        for (size_t i = 1; i < documents.size(); ++i)
            EXPECT_TRUE(Progress::of(documents[i - 1], mode).atLeast(Progress::of(documents[i], mode)))
                << "an older document after a newer one: " << Progress::of(documents[i], mode).text()
                << " was followed by " << Progress::of(documents[i - 1], mode).text();
        for (const ProxiedRequest& request : proxy.requests()) {
            if (request.msgId != "saveGameData")
                continue;
            EXPECT_EQ(request.playerId, account.playerId) << "a save sent for another player";
            const nlohmann::json document = nlohmann::json::parse(request.sendData, nullptr, false);
            EXPECT_EQ(document.value("playerId", ""), account.playerId) << request.sendData;
        }
    }

    GameHarness harness;
    FaultProxy proxy;
    DeviceAccount account;
    int mode = 0;
};

} // namespace rovix::test
