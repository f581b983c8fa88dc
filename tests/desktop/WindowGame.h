#pragma once

#include "PrivateXServer.h"
#include "RovixProcess.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rovix::test {

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// A PNG file as ARGB8888 pixels; nullptr when it cannot be read.
SurfacePtr loadPicture(const std::string& path);
// The RGB of a pixel (no alpha).
Uint32 pixelAt(const SDL_Surface* surface, int x, int y);
// Whether a state dump shows the item catalog in: until it is, a run or the shop only says the network
// failed.
bool catalogIsIn(const nlohmann::json& state);

// The built `rovix` in a real window of 960 × 540 (half the design) on a private X server, driven by real X
// input (xdotool) and watched through what it writes: a script makes it dump its state every quarter of a
// simulated second and take a screenshot of the window every other time, each to a file of its own, so a test
// waits for the state it expects and looks at the picture of that moment. The program runs in a fresh folder
// with the data directory "data" in it. A test whose machine has no X server or no xdotool is skipped.
class WindowGameTest : public testing::Test {
protected:
    static constexpr int kTicksPerSecond = 4;
    static constexpr int kTicksPerShot = 2;
    static constexpr int kWindowWidth = 960;
    static constexpr int kWindowHeight = 540;

    static void SetUpTestSuite();
    static void TearDownTestSuite();

    // Starts the program (after beforeLaunch) unless the machine cannot run it.
    void SetUp() override;
    void TearDown() override;
    // What the program finds in its folder before it starts (such as data/host.json); nothing by default.
    virtual void beforeLaunch() {}
    // How long the script goes on writing, in simulated seconds.
    virtual int scriptSeconds() const { return 60; }

    // The newest state the program wrote: its tick and the dump. Dumps are written in tick order.
    std::pair<int, nlohmann::json> latest() const;
    // Waits until a state written after the last one looked at satisfies `wanted`; false after `timeout`.
    // Only the newest state is looked at each time, so a state that lasts a moment may be passed over.
    bool waitFor(const std::function<bool(const nlohmann::json&)>& wanted,
                 std::chrono::seconds timeout = std::chrono::seconds(12));
    // Waits for the state of this tick (a quarter of a simulated second each) and looks at it; false when it
    // is not written within `timeout`.
    bool waitForTick(int tick, std::chrono::seconds timeout = std::chrono::seconds(30));
    // Waits for these statuses with the busy indicator down.
    bool waitForStatus(int uiStatus, int popupStatus = 0);
    // The first screenshot taken after the last state looked at that has this size.
    SurfacePtr shotOfSize(int width, int height);
    // The first screenshot of the window taken after the last state looked at.
    SurfacePtr shot() { return shotOfSize(kWindowWidth, kWindowHeight); }

    void xdotool(const std::string& arguments);
    // The program's window on the X server (its id), empty when it has none.
    std::string window();
    // Clicks a button of the watch where the last state looked at says it is.
    void clickButton(const char* name);
    // Presses and releases keys (xdotool's names) on the window; focus follows the pointer, so it moves
    // there.
    void key(const std::string& keys);

    // Ctrl+C, then the program's end: its exit status and output.
    RovixResult interruptAndWait();

    std::string path(const std::string& name) const { return _dir + "/" + name; }

    std::string _dir;
    RovixProcess _rovix;
    int _lastTick = 0;
    nlohmann::json _last;
    std::string _window;

private:
    static PrivateXServer& server();
    static std::string& skipReason();
    std::string dumpFile(int tick) const { return path("dump-" + std::to_string(tick) + ".json"); }
};

} // namespace rovix::test
