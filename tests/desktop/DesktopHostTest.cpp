/*
 * Drives DesktopHost against an embedded server on this machine and checks what reaches the game,
 * the server, the desktop and the files on disk. A sign-in is answered later, from the frame loop,
 * so the tests ask, then pump frames on their own thread until a condition holds. WatchedApp
 * records the answers before handing them on to GameApp, RecordingActions stands in for the
 * desktop, and the leaderboard is read over HTTP as an outside client would. The registered host,
 * the player globals and the Director are shared by the whole process, so the fixture resets them
 * after each test. The last test uses a GameHarness instead and follows a failed sign-in through
 * the whole game.
 */
#include "DesktopHost.h"
#include "DesktopActions.h"
#include "EmbeddedServer.h"

#include "RovixProcess.h"
#include "TestPaths.h"

#include "GameHarness.h"

#include "app/GameApp.h"
#include "app/HostBridge.h"
#include "app/LocalizedString.h"
#include "popups/Popup_Notice.h"
#include "scene/GameScene.h"
#include "watch/UI_Watch.h"

#include "engine/Director.h"
#include "engine/FrameStep.h"
#include "engine/UserDefault.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

using namespace rovix::desktop;
namespace fs = std::filesystem;

namespace {

// What the host asked the desktop to do.
class RecordingActions : public DesktopActions {
public:
    void openUrl(const std::string& url) override { opened.push_back(url); }
    void copyText(const std::string& text) override { copied.push_back(text); }
    void keepScreenOn(bool on) override { screenOn.push_back(on); }

    // Entries stay in call order, so a test can compare a whole vector and thereby also prove that
    // no extra call was made.
    std::vector<std::string> opened;
    std::vector<std::string> copied;
    std::vector<bool> screenOn;
};

// The game's application object, noting on which thread the host's answers arrive.
class WatchedApp : public GameApp {
public:
    // The ids are copied into strings and the thread is noted before the base class runs, so the
    // record is complete by the time the game reacts.
    void onSignIn(const char* playerId, const char* playerName) override {
        signIns.push_back({playerId, playerName});
        threads.push_back(std::this_thread::get_id());
        GameApp::onSignIn(playerId, playerName);
    }
    void onSignOut() override {
        ++signOuts;
        threads.push_back(std::this_thread::get_id());
        GameApp::onSignOut();
    }

    std::vector<std::pair<std::string, std::string>> signIns;
    int signOuts = 0;
    // Sign-ins and sign-outs both add one entry here, so comparing with a one-element vector
    // checks the number of answers as well as their thread.
    std::vector<std::thread::id> threads;
};

// Gives each test its own temporary folder, server database and host file, so players and scores
// of one test can't show up in another.
class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        _dir = rovix::test::makeTempDir("rovix-host");
        ASSERT_TRUE(_server.start(_dir + "/server.db", rovix::test::sourceDir() + "/server/catalog.json"));
        engine::Director::getInstance(); // the frame thread is this one
    }
    void TearDown() override {
        // These are globals that a sign-in leaves set; without the reset the next test would start
        // with a player.
        g_playerId.reset();
        g_playerName.reset();
        // The hosts are locals of the test bodies and are already destroyed here, so the
        // registered pointer has to go before anything could call through it.
        setHost(nullptr);
        engine::Director::destroyInstance();
        // The server's database lies in the folder, so the server stops before the folder is
        // deleted.
        _server.stop();
        fs::remove_all(_dir);
    }

    // The server address is a parameter because some tests need one that nothing answers. The
    // language tag and the store address return in the expected values of the outward calls.
    DesktopHostSettings settings(const std::string& serverUrl) const {
        DesktopHostSettings s;
        s.serverUrl = serverUrl;
        s.playerName = "Tester";
        s.languageTag = "ko";
        s.storeUrl = "https://store.example/app/";
        s.packageId = "org.example.rovix";
        return s;
    }

    // Runs frames, as the game's loop does, until `done` or ten seconds of real time.
    static bool runFramesUntil(const std::function<bool()>& done) {
        engine::Director* director = engine::Director::getInstance();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The condition is tested before the first frame, so nothing runs if it already holds. The
        // deadline is looked at between frames, so a slow frame or condition can overrun the ten
        // seconds.
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            // Waits up to 50 ms for work handed to the frame thread instead of spinning; the frame
            // itself then advances by a fixed step, whatever time really passed.
            director->waitForFrameTasks(std::chrono::milliseconds(50));
            director->mainLoop(engine::kFrameSeconds, false);
        }
        // Asked once more, so a condition that came true in the very last frame still counts as
        // success.
        return done();
    }

    // The best distances of a mode as the server's leaderboard shows them.
    nlohmann::json leaderboard(int mode) const {
        const std::string base = _server.baseUrl();
        httplib::Client client("127.0.0.1", std::stoi(base.substr(base.rfind(':') + 1)));
        const auto answer = client.Get(("/api/leaderboard?mode=" + std::to_string(mode)).c_str());
        // A failed request gives a null JSON value, whose size is 0, so a test polling for one
        // entry simply tries again in the next frame.
        return answer && answer->status == 200 ? nlohmann::json::parse(answer->body)["entries"]
                                               : nlohmann::json();
    }

    std::string _dir;
    EmbeddedServer _server;
    RecordingActions _actions;
};

} // namespace

TEST_F(DesktopHostTest, SignInRegistersTheDeviceAndAnswersOnTheFrameThread) {
    WatchedApp app;
    HostStateFile file(_dir + "/host.json");
    std::string playerId;
    {
        DesktopHost host(settings(_server.baseUrl()), file, _actions);
        setHost(&host);
        EXPECT_FALSE(host.isSignInGoogle());
        EXPECT_FALSE(host.isLastLogin());
        host.signInGoogle(true);
        EXPECT_TRUE(app.signIns.empty()) << "the answer comes later, from the frame loop";
        ASSERT_TRUE(runFramesUntil([&app] { return !app.signIns.empty(); }));

        ASSERT_EQ(app.signIns.size(), 1u);
        playerId = app.signIns[0].first;
        EXPECT_FALSE(playerId.empty());
        EXPECT_EQ(app.signIns[0].second, "Tester");
        // One entry equal to this thread's id: exactly one answer came, and not on a worker
        // thread.
        EXPECT_EQ(app.threads, std::vector<std::thread::id>{std::this_thread::get_id()});
        EXPECT_EQ(g_playerId, std::optional<std::string>(playerId));
        EXPECT_TRUE(host.isSignInGoogle());
        EXPECT_TRUE(host.isLastLogin());
        const std::string token = host.getServerToken();
        EXPECT_FALSE(token.empty());

        const nlohmann::json stored = nlohmann::json::parse(rovix::test::readFile(file.path()));
        EXPECT_EQ(stored["lastLogin"], true);
        // Searches the raw text rather than known fields, so the token would be found under
        // whatever name it was stored.
        EXPECT_EQ(rovix::test::readFile(file.path()).find(token), std::string::npos)
            << "the token stays in memory";
    }

    // The next run of the program: the same device, so the same player.
    DesktopHost again(settings(_server.baseUrl()), file, _actions);
    // The first host ended with the block above, so the registered pointer has to move to the new
    // one before it signs in.
    setHost(&again);
    EXPECT_TRUE(again.isLastLogin());
    EXPECT_FALSE(again.isSignInGoogle()) << "signed in counts for this run only";
    again.signInGoogle(false);
    // The same app object watched both hosts, so the second run's answer is the second entry, at
    // index 1.
    ASSERT_TRUE(runFramesUntil([&app] { return app.signIns.size() == 2; }));
    EXPECT_EQ(app.signIns[1].first, playerId);
}

TEST_F(DesktopHostTest, AFailedSignInAnswersSignOutAndKeepsTheFlag) {
    WatchedApp app;
    HostStateFile file(_dir + "/host.json");
    // Taken while the server still runs; after the stop the host is left with an address where the
    // server no longer listens.
    const std::string url = _server.baseUrl();
    _server.stop();
    DesktopHost host(settings(url), file, _actions);
    setHost(&host);
    host.signInGoogle(true);
    ASSERT_TRUE(runFramesUntil([&app] { return app.signOuts == 1; }));
    EXPECT_TRUE(app.signIns.empty());
    EXPECT_EQ(app.threads, std::vector<std::thread::id>{std::this_thread::get_id()});
    EXPECT_FALSE(host.isSignInGoogle());
    // The host file is new in this test, so the flag started as false and a failure must not raise
    // it.
    EXPECT_FALSE(host.isLastLogin());
    EXPECT_TRUE(host.getServerToken().empty());
}

TEST_F(DesktopHostTest, ScoresReachTheServerOnceSignedIn) {
    WatchedApp app;
    HostStateFile file(_dir + "/host.json");
    DesktopHost host(settings(_server.baseUrl()), file, _actions);
    setHost(&host);
    // Bests submitted at start-up, before the sign-in has answered, are kept and sent after it.
    host.submitReaderBoradScroe(1, 2.5f);
    // A shorter distance after a longer one in the same mode: the leaderboard must end at 2.5, not
    // at the value sent last.
    host.submitReaderBoradScroe(1, 1.0f);
    // Nothing is asserted about mode 7 itself; the scores of modes 1 and 2 still have to arrive
    // after it.
    host.submitReaderBoradScroe(7, 3.0f);
    host.signInGoogle(false);
    ASSERT_TRUE(runFramesUntil([this] { return leaderboard(1).size() == 1; }));
    // 2.5 and the later 12.75 are exact in binary, so they pass from float through JSON to double
    // unchanged and can be compared without a tolerance.
    EXPECT_DOUBLE_EQ(leaderboard(1)[0]["distance"].get<double>(), 2.5);

    host.submitReaderBoradScroe(2, 12.75f);
    ASSERT_TRUE(runFramesUntil([this] { return leaderboard(2).size() == 1; }));
    EXPECT_DOUBLE_EQ(leaderboard(2)[0]["distance"].get<double>(), 12.75);
    EXPECT_TRUE(leaderboard(0).empty());
}

// The server refuses a token once it has expired or another sign-in of the device has retired it: the host
// signs in again by itself, and the refused score is sent once more.
TEST_F(DesktopHostTest, ARefusedTokenIsRenewedAndTheScoreSentAgain) {
    WatchedApp app;
    HostStateFile file(_dir + "/host.json");
    DesktopHost host(settings(_server.baseUrl()), file, _actions);
    setHost(&host);
    host.signInGoogle(false);
    ASSERT_TRUE(runFramesUntil([&app] { return !app.signIns.empty(); }));
    const std::string firstToken = host.getServerToken();

    const std::string base = _server.baseUrl();
    httplib::Client client("127.0.0.1", std::stoi(base.substr(base.rfind(':') + 1)));
    const nlohmann::json device{{"deviceId", file.load().deviceId}, {"name", "Tester"}};
    // Signs the same device in behind the host's back, which leaves the host holding a token the
    // server has retired.
    ASSERT_EQ(client.Post("/auth/device", device.dump(), "application/json")->status, 200);

    host.submitReaderBoradScroe(0, 4.5f);
    ASSERT_TRUE(runFramesUntil([this] { return leaderboard(0).size() == 1; }));
    EXPECT_DOUBLE_EQ(leaderboard(0)[0]["distance"].get<double>(), 4.5);
    EXPECT_NE(host.getServerToken(), firstToken);
    EXPECT_EQ(app.signIns.size(), 1u) << "the game is not signed in anew";
}

TEST_F(DesktopHostTest, OutwardCallsGoToTheDesktopAndAreRecorded) {
    HostStateFile file(_dir + "/host.json");
    DesktopHost host(settings("http://127.0.0.1:1"), file, _actions);
    host.gotoGoogleGameService();
    host.gotoGooglePlay();
    host.gotoGooglePlayForPackage("com.example.sibling");
    // Neither this name nor the empty one may open a page: five calls ask for a page, yet three
    // addresses are expected below.
    host.gotoGooglePlayForPackage("x\" && rm -rf ~ #");
    host.gotoGooglePlayForPackage("");
    host.shareApp();
    host.setAlwayOnLcd(true);
    host.setAlwayOnLcd(false);
    EXPECT_EQ(host.getCurrentLanguage(), "ko");

    EXPECT_EQ(_actions.opened, (std::vector<std::string>{"http://127.0.0.1:1/leaderboards",
                                                         "https://store.example/app/org.example.rovix",
                                                         "https://store.example/app/com.example.sibling"}));
    ASSERT_EQ(_actions.copied.size(), 1u);
    EXPECT_NE(_actions.copied[0].find("https://store.example/app/org.example.rovix"), std::string::npos);
    EXPECT_EQ(_actions.screenOn, (std::vector<bool>{true, false}));

    const std::vector<HostCallRecord>& calls = host.calls();
    // The two refused package names are recorded too, so the indices follow the nine calls above:
    // 2 is the first package, 6 the first screen call, 8 the language.
    ASSERT_EQ(calls.size(), 9u);
    EXPECT_EQ(calls[0].name, "gotoGoogleGameService");
    EXPECT_EQ(calls[2].name, "gotoGooglePlayForPackage");
    EXPECT_EQ(calls[2].args, nlohmann::json::array({"com.example.sibling"}));
    EXPECT_EQ(calls[6].args, nlohmann::json::array({true}));
    EXPECT_EQ(calls[8].name, "getCurrentLanguage");
}

TEST_F(DesktopHostTest, WithoutAStoreNoStorePageOpens) {
    HostStateFile file(_dir + "/host.json");
    DesktopHostSettings noStore = settings("http://127.0.0.1:1/");
    noStore.storeUrl.clear();
    DesktopHost host(noStore, file, _actions);
    host.gotoGooglePlay();
    host.gotoGooglePlayForPackage("com.example.sibling");
    host.shareApp();
    EXPECT_TRUE(_actions.opened.empty());
    ASSERT_EQ(_actions.copied.size(), 1u);
    // Sharing still copies a text, but without a store it must not contain a link.
    EXPECT_EQ(_actions.copied[0].find("http"), std::string::npos);
}

// The whole game with the desktop host, whose sign-in finds no server or is refused: the sign-in ends with
// the network notice, the busy indicator goes, the game goes on without a player, and the data folder's files
// are as they were.
TEST(DesktopSignIn, AFailedSignInEndsWithANoticeAndLeavesTheGameUsableAndItsFilesWhole) {
    struct Case {
        const char* what;
        bool reachable;
        const char* name;
    };
    // The control character in the second name is what the reachable server refuses. The escape
    // ends after 01 because "n" is not a hex digit.
    for (const Case c : {Case{"no server", false, "Tester"}, Case{"a refusal", true, "bad\x01name"}}) {
        SCOPED_TRACE(c.what);
        const std::string dir = rovix::test::makeTempDir("rovix-offline");
        const std::string hostFile = dir + "/host.json";
        const std::string hostText =
            R"({"deviceId": "00112233445566778899aabbccddeeff", "lastLogin": false})";
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the host reads the file.
        std::ofstream(hostFile) << hostText;
        HostStateFile file(hostFile);
        RecordingActions actions;
        DesktopHostSettings settings;
        settings.playerName = c.name;
        // Declared outside the harness block but filled inside it, since the address may come from
        // the harness's server. The host thus outlives the game that calls it, and the file and
        // actions it was given outlive the host.
        std::optional<DesktopHost> host;
        {
            rovix::test::GameHarness harness; // the game's own requests go to the real server
            settings.serverUrl = c.reachable ? harness.server()->baseUrl() : "http://127.0.0.1:9/";
            host.emplace(settings, file, actions);
            setHost(&*host);
            harness.launchToTitle();
            engine::UserDefault::getInstance()->setIntegerForKey("sound", 2);
            // Writes the settings out now, so the text read next is a true baseline for the
            // comparison at the end.
            ASSERT_TRUE(engine::UserDefault::getInstance()->flush());
            const std::string settingsPath = harness.dataDir() + "/settings.json";
            const std::string settingsText = rovix::test::readFile(settingsPath);

            signInGoogle(true);
            ASSERT_TRUE(harness.stepUntil([] { return g_gameScene->getPopupStatus() == POPUP_NOTICE; }, 5));
            harness.step(1);
            EXPECT_EQ(harness.scene()->getNoticePopup()->getText(), getLocalizedString("error_network"));
            EXPECT_EQ(harness.scene()->getLoadingPopup(), nullptr);
            EXPECT_EQ(harness.scene()->getLoadingCount(), 0);
            EXPECT_FALSE(g_playerId.has_value());
            EXPECT_FALSE(host->isSignInGoogle());

            harness.scene()->getNoticePopup()->selectorCloseButton(nullptr); // only closes it
            EXPECT_EQ(harness.popupStatus(), POPUP_NONE);
            EXPECT_EQ(harness.uiStatus(), UI_STATUS_TITLE);
            // Opening the options and going back shows that buttons and the back key still work
            // once the notice is closed.
            harness.scene()->selectorOptionButton(nullptr);
            EXPECT_EQ(harness.uiStatus(), UI_STATUS_OPTION);
            harness.pressKey(engine::KeyCode::Back);
            EXPECT_EQ(harness.uiStatus(), UI_STATUS_TITLE);
            EXPECT_NE(harness.scene()->getUiWatch()->getTimeScreen(), nullptr);
            harness.scene()->startGame(); // without a player: the sign-in popup offers it again
            EXPECT_EQ(harness.popupStatus(), POPUP_SIGN_IN);

            EXPECT_EQ(rovix::test::readFile(hostFile), hostText) << "host.json untouched";
            EXPECT_EQ(rovix::test::readFile(settingsPath), settingsText) << "the settings as they were";
        }
        host.reset();
        fs::remove_all(dir);
    }
}
