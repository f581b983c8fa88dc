// The built `rovix` in a real window on a private X server, driven by real X input.
#include "WindowGame.h"

#include "scene/GameScene.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <set>
#include <thread>

using Json = nlohmann::json;
using rovix::test::pixelAt;
using rovix::test::readFile;
using rovix::test::SurfacePtr;

namespace {

class WindowRun : public rovix::test::WindowGameTest {};

} // namespace

TEST_F(WindowRun, MouseAndKeysPlayTheWatchAndTheWindowLetterboxes) {
    // The busy indicator swallows touches while the catalog is fetched: wait until it is in.
    ASSERT_TRUE(waitFor([](const Json& s) {
        return s.value("uiStatus", -1) == UI_STATUS_TITLE && s.value("catalogReady", false) &&
               s.value("loadingCount", -1) == 0;
    })) << "the title after the splash; last state: "
        << _last;
    ASSERT_FALSE(window().empty()) << "the window is on the X server";

    // The mouse is the touch: a click on the watch's option button opens the options.
    clickButton("watchbody_btn_options");
    EXPECT_TRUE(waitForStatus(UI_STATUS_OPTION)) << _last["uiStatus"];
    // Keys press the same buttons; focus follows the pointer, which is over the window.
    xdotool("key Escape");
    EXPECT_TRUE(waitForStatus(UI_STATUS_TITLE)) << "Escape is the back key";
    xdotool("key o");
    EXPECT_TRUE(waitForStatus(UI_STATUS_OPTION)) << "O is the option button";
    xdotool("key BackSpace");
    EXPECT_TRUE(waitForStatus(UI_STATUS_TITLE)) << "Backspace is the back key";
    xdotool("key Escape");
    EXPECT_TRUE(waitForStatus(UI_STATUS_TITLE, POPUP_EXIT_GAME)) << "back on the title asks to leave";
    EXPECT_EQ(_last["popups"], Json::array({"Popup_ExitGame"}));
    xdotool("key Escape");
    EXPECT_TRUE(waitForStatus(UI_STATUS_TITLE));

    // A wide window shows the design's aspect between black bars.
    xdotool("windowsize " + window() + " 1000 400");
    SurfacePtr wide = shotOfSize(1000, 400);
    ASSERT_TRUE(wide) << "a screenshot of the resized window";
    EXPECT_EQ(pixelAt(wide.get(), 60, 200), 0u) << "left bar";
    EXPECT_EQ(pixelAt(wide.get(), 940, 200), 0u) << "right bar";
    EXPECT_NE(pixelAt(wide.get(), 500, 200), 0u) << "the watch in the middle";
    std::set<Uint32> colours;
    for (int x = 150; x < 850; x += 3)
        for (int y = 0; y < 400; y += 3)
            colours.insert(pixelAt(wide.get(), x, y));
    EXPECT_GT(colours.size(), 50u) << "the watch, not a blank frame";

    // F11 and Alt+Enter switch the desktop's full screen, which gives the window its size back when it ends.
    xdotool("key F11");
    EXPECT_TRUE(shotOfSize(1280, 720)) << "full screen on the 1280x720 screen";
    xdotool("key alt+Return");
    EXPECT_TRUE(shotOfSize(1000, 400)) << "the window's size again";

    // A hidden window stands the frame loop still; shown again, it goes on.
    xdotool("windowunmap --sync " + window());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const int hiddenAt = latest().first;
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    EXPECT_LE(latest().first, hiddenAt + 1) << "no frames while hidden";
    xdotool("windowmap --sync " + window());
    _lastTick = latest().first;
    EXPECT_TRUE(waitFor([](const Json&) { return true; })) << "frames again once shown";

    _rovix.interrupt();
    const rovix::test::RovixResult result = _rovix.wait(std::chrono::seconds(10));
    EXPECT_EQ(result.exitCode, 0) << result.err;
    const Json end = Json::parse(readFile(_dir + "/end.json"), nullptr, false);
    EXPECT_EQ(end.value("uiStatus", -1), UI_STATUS_TITLE) << "the final dump of an interrupted run";
}
