// The built `rovix` in a real window on a private X server, driven by real X input.
#include "PrivateXServer.h"
#include "RovixProcess.h"
#include "TestPaths.h"

#include "scene/GameScene.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <thread>

using Json = nlohmann::json;
using rovix::test::readFile;
namespace fs = std::filesystem;

namespace {

// The script writes the state every quarter of a simulated second and a screenshot every other time, each
// to a file of its own; a dump is written after the screenshot of the same moment.
constexpr int kTicksPerSecond = 4;
constexpr int kTicksPerShot = 2;
constexpr int kSeconds = 60;

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

SurfacePtr loadPicture(const std::string& path) {
    SurfacePtr loaded(IMG_Load(path.c_str()));
    return loaded ? SurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0)) : nullptr;
}

Uint32 pixelAt(const SDL_Surface* surface, int x, int y) {
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    return reinterpret_cast<const Uint32*>(row)[x] & 0xFFFFFF;
}

class WindowRun : public testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!server().start())
            skipReason() = server().error();
    }
    static void TearDownTestSuite() { server().stop(); }
    static rovix::test::PrivateXServer& server() {
        static rovix::test::PrivateXServer instance;
        return instance;
    }
    static std::string& skipReason() {
        static std::string reason;
        return reason;
    }

    void SetUp() override {
        if (!skipReason().empty())
            GTEST_SKIP() << skipReason();
        if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
        std::ofstream script(_dir + "/live.txt");
        for (int tick = 1; tick <= kSeconds * kTicksPerSecond; ++tick) {
            const double seconds = static_cast<double>(tick) / kTicksPerSecond;
            if (tick % kTicksPerShot == 0)
                script << "at " << seconds << " shot shot-" << tick << ".png\n";
            script << "at " << seconds << " dump dump-" << tick << ".json\n";
        }
        // Under the leak checker: the message-bus library SDL talks to keeps its allocations until the
        // process ends, and its stacks are only recognisable when unwound fully.
        std::ofstream(_dir + "/leaks.supp") << "leak:libdbus-1.so\nleak:libX11.so\n";
        const char* asan = std::getenv("ASAN_OPTIONS");
        std::map<std::string, std::string> environment = {
            // No GPU on the X server: GL would be the JIT driver, which deadlocks under the sanitizer.
            {"SDL_RENDER_DRIVER", "software"},
            {"SDL_FRAMEBUFFER_ACCELERATION", "0"},
            {"SDL_AUDIODRIVER", "dummy"},
            {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":fast_unwind_on_malloc=0"},
            {"LSAN_OPTIONS", "suppressions=" + _dir + "/leaks.supp"},
        };
        ASSERT_TRUE(_rovix.start(
            {"--windowed", "960x540", "--data-dir", "data", "--script", "live.txt", "--dump", "end.json"},
            _dir, environment));
    }

    void TearDown() override {
        if (!HasFailure())
            fs::remove_all(_dir);
    }

    // The newest state the program wrote: its tick and the dump. Dumps are written in tick order.
    std::pair<int, Json> latest() const {
        int tick = _lastTick;
        while (fs::exists(dumpFile(tick + 1)))
            ++tick;
        if (tick == _lastTick)
            return {_lastTick, _last};
        return {tick, Json::parse(readFile(dumpFile(tick)), nullptr, false)};
    }
    std::string dumpFile(int tick) const { return _dir + "/dump-" + std::to_string(tick) + ".json"; }
    // Waits until a state written after the last one looked at satisfies `wanted`; false after 12 s.
    bool waitFor(const std::function<bool(const Json&)>& wanted) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(12);
        while (std::chrono::steady_clock::now() < deadline) {
            const auto [tick, state] = latest();
            if (tick > _lastTick) {
                _lastTick = tick;
                _last = state;
                if (wanted(state))
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    bool waitForStatus(int uiStatus, int popupStatus = POPUP_NONE) {
        return waitFor([=](const Json& s) {
            return s.value("uiStatus", -1) == uiStatus && s.value("popupStatus", -1) == popupStatus &&
                   s.value("loadingCount", -1) == 0;
        });
    }
    // The first screenshot taken after the last state looked at that has this size.
    SurfacePtr shotOfSize(int width, int height) {
        SurfacePtr found;
        waitFor([&](const Json&) {
            const int tick = _lastTick - _lastTick % kTicksPerShot;
            SurfacePtr shot = loadPicture(_dir + "/shot-" + std::to_string(tick) + ".png");
            if (!shot || shot->w != width || shot->h != height)
                return false;
            found = std::move(shot);
            return true;
        });
        return found;
    }
    void xdotool(const std::string& arguments) {
        ASSERT_EQ(std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()), 0) << arguments;
    }
    std::string window() {
        if (_window.empty()) {
            std::FILE* search =
                popen("xdotool search --sync --onlyvisible --name '^Rovix$' 2>/dev/null", "r");
            char line[64] = {};
            if (search && std::fgets(line, sizeof line, search))
                _window = std::to_string(std::strtoul(line, nullptr, 10));
            if (search)
                pclose(search);
        }
        return _window;
    }
    // Clicks a button of the watch where the dump says it is, in a window of 960x540 (half the design).
    void clickButton(const char* name) {
        const Json& button = _last["buttons"][name];
        ASSERT_TRUE(button.is_object()) << name;
        const int x = static_cast<int>(std::lround(button["x"].get<double>() / 2));
        const int y = static_cast<int>(std::lround((1080 - button["y"].get<double>()) / 2));
        xdotool("mousemove --window " + window() + " " + std::to_string(x) + " " + std::to_string(y) +
                " click 1");
    }

    std::string _dir = rovix::test::makeTempDir("rovix-window-run");
    rovix::test::RovixProcess _rovix;
    int _lastTick = 0;
    Json _last;
    std::string _window;
};

} // namespace

TEST_F(WindowRun, MouseAndKeysPlayTheWatchAndTheWindowLetterboxes) {
    ASSERT_TRUE(waitForStatus(UI_STATUS_TITLE)) << "the title after the splash; last state: " << _last;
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
