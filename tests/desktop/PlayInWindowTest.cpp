// The whole game in a real window, played as a person plays it: clicks on the watch's drawn buttons and key
// presses through the X server, each step checked through the game's dump and a screenshot of the window.
//
// Still to come as the game's pictures settle: closer looks at them (the splash, the car on the road, the
// options' rows, the shop's cards).
#include "WindowGame.h"

#include "scene/GameScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>

using Json = nlohmann::json;
using rovix::test::pixelAt;
using rovix::test::SurfacePtr;
namespace fs = std::filesystem;

namespace {

class PlayInWindow : public rovix::test::WindowGameTest {
protected:
    // The window's picture of this moment, kept as step-<n>-<name>.png in the test's folder, which a failed
    // test leaves behind.
    SurfacePtr keepShot(const std::string& step) {
        return shot() ? keepShotOf(_lastTick - _lastTick % kTicksPerShot, step) : nullptr;
    }
    // The same for the screenshot of a tick whose state was written.
    SurfacePtr keepShotOf(int tick, const std::string& step) {
        const std::string shotFile = path("shot-" + std::to_string(tick) + ".png");
        std::error_code ignored;
        fs::copy_file(shotFile, path("step-" + std::to_string(++_steps) + "-" + step + ".png"),
                      fs::copy_options::overwrite_existing, ignored);
        return rovix::test::loadPicture(shotFile);
    }
    // Checks the window's picture of this moment: the whole watch, no bars, not a blank frame.
    void expectWatchShown(const std::string& step) {
        SCOPED_TRACE(step);
        SurfacePtr picture = keepShot(step);
        ASSERT_TRUE(picture) << "a screenshot of the window";
        for (const auto& [x, y] :
             {std::pair{8, kWindowHeight / 2}, std::pair{kWindowWidth - 8, kWindowHeight / 2}})
            EXPECT_NE(pixelAt(picture.get(), x, y), 0u)
                << "the watch's rim at " << x << "," << y << ", no bar";
        std::set<Uint32> colours;
        for (int y = 0; y < kWindowHeight; y += 3)
            for (int x = 0; x < kWindowWidth; x += 3)
                colours.insert(pixelAt(picture.get(), x, y));
        EXPECT_GT(colours.size(), 50u) << "the watch, not a blank frame";
        _previous = std::move(picture);
    }
    // Checks the watch is shown (as expectWatchShown); how many pixels differ from the step before's picture.
    int changedSincePreviousStep(const std::string& step) {
        SurfacePtr before = std::move(_previous);
        expectWatchShown(step);
        if (!before || !_previous)
            return 0;
        int changed = 0;
        for (int y = 0; y < kWindowHeight; ++y)
            for (int x = 0; x < kWindowWidth; ++x)
                changed += pixelAt(before.get(), x, y) != pixelAt(_previous.get(), x, y);
        return changed;
    }

    int _steps = 0;
    SurfacePtr _previous;
};

// A player who signed in on an earlier run: the game signs in by itself at launch.
class SignedInPlayer : public PlayInWindow {
protected:
    void beforeLaunch() override {
        fs::create_directory(path("data"));
        std::ofstream(path("data/host.json"))
            << R"({"deviceId": "0f0e0d0c0b0a09080706050403020100", "lastLogin": true})";
    }
};

// The title with nothing over it and the catalog in, so a click reaches the buttons and they can act.
bool readyOnTheTitle(const Json& state) {
    return state.value("uiStatus", -1) == UI_STATUS_TITLE && state.value("popupStatus", -1) == POPUP_NONE &&
           state.value("loadingCount", -1) == 0 && rovix::test::catalogIsIn(state);
}

bool signedIn(const Json& state) {
    return state.value("signedIn", false) && state["user"].value("loaded", false);
}

} // namespace

TEST_F(PlayInWindow, ANewPlayerSeesTheSplashAndTheTitleAndSignsInWhenTheShopAsks) {
    // The splash is up for 2 s: the state at half a second, and the screenshot of that moment.
    ASSERT_TRUE(waitForTick(kTicksPerShot)) << "the program writes its state";
    EXPECT_EQ(_last.value("uiStatus", -1), UI_STATUS_SPLASH) << "the splash first; " << _last;
    ASSERT_FALSE(window().empty()) << "the window is on the X server";
    _previous = keepShotOf(kTicksPerShot, "splash");
    ASSERT_TRUE(_previous) << "a screenshot of the window";

    ASSERT_TRUE(waitFor(readyOnTheTitle, std::chrono::seconds(30)))
        << "the title after the splash, and the catalog; last state: " << _last;
    EXPECT_GT(changedSincePreviousStep("title"), kWindowWidth * kWindowHeight / 20)
        << "the watch took the splash's place";
    EXPECT_FALSE(_last.value("signedIn", true)) << "nobody signed in yet";

    clickButton("watchbody_btn_itemshop");
    ASSERT_TRUE(waitForStatus(UI_STATUS_TITLE, POPUP_SIGN_IN)) << "the shop needs a player; " << _last;
    EXPECT_EQ(_last["popups"], Json::array({"Popup_SignIn"}));
    key("Escape");
    ASSERT_TRUE(waitForStatus(UI_STATUS_TITLE)) << "the back key closes the popup";
    EXPECT_EQ(_last["popups"], Json::array());
    EXPECT_FALSE(_last.value("signedIn", true));

    // Asked again, the player signs in with the popup's button once it has dropped in.
    clickButton("watchbody_btn_itemshop");
    ASSERT_TRUE(waitFor([](const Json& s) { return s["buttons"].contains("Popup_SignIn.yes"); })) << _last;
    EXPECT_GT(changedSincePreviousStep("sign-in"), kWindowWidth * kWindowHeight / 50) << "the popup is drawn";
    // The popup's buttons drop in one after the other and flash; a click lands once they have settled.
    const double appeared = _last.value("time", 0.0);
    ASSERT_TRUE(waitFor([appeared](const Json& s) { return s.value("time", 0.0) >= appeared + 1.5; }));
    clickButton("Popup_SignIn.yes");
    ASSERT_TRUE(waitFor([](const Json& s) { return signedIn(s) && s.value("loadingCount", -1) == 0; }))
        << "signed in; " << _last;
    EXPECT_FALSE(_last["playerId"].is_null());
    EXPECT_EQ(_last["popups"], Json::array());
    expectWatchShown("signed in");
}

TEST_F(SignedInPlayer, OpensTheOptionsAndTheShopStartsARunSteersAndEndsItFromTheOptions) {
    ASSERT_TRUE(
        waitFor([](const Json& s) { return readyOnTheTitle(s) && signedIn(s); }, std::chrono::seconds(30)))
        << "signed in on the title; last state: " << _last;
    EXPECT_FALSE(_last["playerId"].is_null());
    expectWatchShown("title");
    const int energy = _last["battery"].value("count", -1);

    clickButton("watchbody_btn_options");
    ASSERT_TRUE(waitForStatus(UI_STATUS_OPTION)) << "the options; " << _last;
    expectWatchShown("options");
    key("Escape");
    ASSERT_TRUE(waitForStatus(UI_STATUS_TITLE)) << "the back key closes them";

    clickButton("watchbody_btn_itemshop");
    ASSERT_TRUE(waitForStatus(UI_STATUS_TITLE, POPUP_ITEM_SHOP)) << "the shop; " << _last;
    EXPECT_EQ(_last["popups"], Json::array({"Popup_ItemShop"}));
    expectWatchShown("shop");
    key("Escape");
    ASSERT_TRUE(waitForStatus(UI_STATUS_TITLE)) << "the back key closes the shop";

    clickButton("watchbody_btn_left");
    ASSERT_TRUE(waitForStatus(UI_STATUS_PLAY)) << "the left button starts a run; " << _last;
    EXPECT_EQ(_last["battery"].value("count", -1), energy - 1) << "a run costs one battery";
    // Steering waits for the start sequence; the first cars reach the player's row seconds later.
    ASSERT_TRUE(waitFor([](const Json& s) { return s["run"].value("started", false); })) << _last;
    expectWatchShown("run");
    const int lane = _last["run"].value("playerLane", -1);
    ASSERT_EQ(lane, 1) << "a run starts in the centre lane";

    clickButton("watchbody_btn_right");
    ASSERT_TRUE(waitFor([&](const Json& s) { return s["run"].value("playerLane", -1) == lane + 1; }))
        << "the right button steers right; " << _last;
    EXPECT_GT(changedSincePreviousStep("steered right"), 0) << "the road moved under the car";
    key("Left");
    ASSERT_TRUE(waitFor([&](const Json& s) { return s["run"].value("playerLane", -1) == lane; }))
        << "the Left key steers left; " << _last;
    EXPECT_EQ(_last.value("uiStatus", -1), UI_STATUS_PLAY);

    // The options over a run: three steps of the cursor down to ending the run, and the right button picks
    // it.
    clickButton("watchbody_btn_options");
    ASSERT_TRUE(waitForStatus(UI_STATUS_OPTION)) << "the options over the run; " << _last;
    key("Left Left Left Right");
    ASSERT_TRUE(waitForStatus(UI_STATUS_RESULT)) << "the run ended from the options; " << _last;
    EXPECT_FALSE(_last.contains("run")) << "no run on the road";
    expectWatchShown("result");

    const rovix::test::RovixResult result = interruptAndWait();
    EXPECT_EQ(result.exitCode, 0) << result.err;
}
