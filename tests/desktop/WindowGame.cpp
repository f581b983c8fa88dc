/*
 * Runs the built program in a window on a private X server and follows it through the files it
 * writes. SetUp writes a script of timed shot and dump commands and starts the process with it;
 * the files are numbered by tick. waitForTick and waitFor poll for dumps and keep the newest one
 * examined in _lastTick and _last. clickButton and shotOfSize work from those two members, so a
 * test has to wait for a state before it clicks. Input goes the other way, as xdotool commands run
 * in a shell.
 */
#include "WindowGame.h"

#include "TestPaths.h"

#include <SDL_image.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

namespace rovix::test {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Pictures are converted to one 32-bit format, which pixelAt relies on. The loaded surface is
// freed on return, and a failed conversion gives nullptr too.
SurfacePtr loadPicture(const std::string& path) {
    SurfacePtr loaded(IMG_Load(path.c_str()));
    return loaded ? SurfacePtr(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0)) : nullptr;
}

Uint32 pixelAt(const SDL_Surface* surface, int x, int y) {
    // pitch is the length of a row in bytes, padding included, so the row is found with a byte
    // pointer. The mask drops the alpha: 0xFF102030 becomes 0x102030. x and y are not checked.
    const auto* row = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch;
    return reinterpret_cast<const Uint32*>(row)[x] & 0xFFFFFF;
}

bool catalogIsIn(const Json& state) {
    return state.value("catalogReady", false);
}

PrivateXServer& WindowGameTest::server() {
    static PrivateXServer instance;
    return instance;
}

// Carries a failed server start from SetUpTestSuite, which runs once, to SetUp, which then skips
// each test.
std::string& WindowGameTest::skipReason() {
    static std::string reason;
    return reason;
}

void WindowGameTest::SetUpTestSuite() {
    if (!server().start())
        skipReason() = server().error();
}

void WindowGameTest::TearDownTestSuite() {
    server().stop();
}

void WindowGameTest::SetUp() {
    if (!skipReason().empty())
        GTEST_SKIP() << skipReason();
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xdotool is not installed (scripts/setup installs it)";
    _dir = makeTempDir("rovix-window-run");
    // A dump is written after the screenshot of the same moment.
    std::ofstream script(path("live.txt"));
    // With 60 seconds this gives dumps 1 to 240 and shots for the even ticks: tick 2, at 0.5 s,
    // writes shot-2.png and then dump-2.json.
    for (int tick = 1; tick <= scriptSeconds() * kTicksPerSecond; ++tick) {
        const double seconds = static_cast<double>(tick) / kTicksPerSecond;
        if (tick % kTicksPerShot == 0)
            script << "at " << seconds << " shot shot-" << tick << ".png\n";
        script << "at " << seconds << " dump dump-" << tick << ".json\n";
    }
    // Closing flushes the script, so the whole of it is written before the program starts.
    script.close();
    beforeLaunch();
    // Under the leak checker: the message-bus library SDL talks to keeps its allocations until the
    // process ends, and its stacks are only recognisable when unwound fully.
    std::ofstream(path("leaks.supp")) << "leak:libdbus-1.so\nleak:libX11.so\n";
    // Options already set are kept, with the new one after a colon; an unset variable counts as
    // empty.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::map<std::string, std::string> environment = {
        // No GPU on the X server: GL would be the JIT driver, which deadlocks under the sanitizer.
        {"SDL_RENDER_DRIVER", "software"},
        {"SDL_FRAMEBUFFER_ACCELERATION", "0"},
        {"SDL_AUDIODRIVER", "dummy"},
        {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":fast_unwind_on_malloc=0"},
        {"LSAN_OPTIONS", "suppressions=" + path("leaks.supp")},
    };
    const std::string size = std::to_string(kWindowWidth) + "x" + std::to_string(kWindowHeight);
    ASSERT_TRUE(
        _rovix.start({"--windowed", size, "--data-dir", "data", "--script", "live.txt", "--dump", "end.json"},
                     _dir, environment));
}

void WindowGameTest::TearDown() {
    // A program still running would go on writing into the folder while it is removed.
    _rovix.wait(std::chrono::seconds(0));
    std::error_code ignored;
    // TearDown also runs after a skip, when _dir may still be empty. After a failure the folder
    // stays, so its dumps and screenshots can be read.
    if (!_dir.empty() && !HasFailure())
        fs::remove_all(_dir, ignored);
}

std::pair<int, Json> WindowGameTest::latest() const {
    // The search goes forward from the last tick looked at: from 7, with files 8 and 9 there, it
    // returns 9. The members stay as they are; moving them on is up to the caller.
    int tick = _lastTick;
    while (fs::exists(dumpFile(tick + 1)))
        ++tick;
    if (tick == _lastTick)
        return {_lastTick, _last};
    return {tick, Json::parse(readFile(dumpFile(tick)), nullptr, false)};
}

bool WindowGameTest::waitForTick(int tick, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!fs::exists(dumpFile(tick))) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    _lastTick = tick;
    _last = Json::parse(readFile(dumpFile(tick)), nullptr, false);
    return true;
}

bool WindowGameTest::waitFor(const std::function<bool(const Json&)>& wanted, std::chrono::seconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        const auto [tick, state] = latest();
        if (tick > _lastTick) {
            // Both members are set before the predicate runs, because shotOfSize reads _lastTick
            // inside its own. After a timeout _last still holds the state examined last, for use
            // in messages.
            _lastTick = tick;
            _last = state;
            if (wanted(state))
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

bool WindowGameTest::waitForStatus(int uiStatus, int popupStatus) {
    return waitFor([=](const Json& s) {
        return s.value("uiStatus", -1) == uiStatus && s.value("popupStatus", -1) == popupStatus &&
               s.value("loadingCount", -1) == 0;
    });
}

SurfacePtr WindowGameTest::shotOfSize(int width, int height) {
    SurfacePtr found;
    waitFor([&](const Json&) {
        // Rounds down to a tick that has a screenshot: 7 gives shot-6.png. A picture of another
        // size, as before a resize takes effect, keeps the wait going.
        const int tick = _lastTick - _lastTick % kTicksPerShot;
        SurfacePtr picture = loadPicture(path("shot-" + std::to_string(tick) + ".png"));
        if (!picture || picture->w != width || picture->h != height)
            return false;
        found = std::move(picture);
        return true;
    });
    return found;
}

void WindowGameTest::xdotool(const std::string& arguments) {
    ASSERT_EQ(std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()), 0) << arguments;
}

std::string WindowGameTest::window() {
    if (_window.empty()) {
        std::FILE* search = popen("xdotool search --sync --onlyvisible --name '^Rovix$' 2>/dev/null", "r");
        char line[64] = {};
        if (search && std::fgets(line, sizeof line, search))
            _window = std::to_string(std::strtoul(line, nullptr, 10));
        if (search)
            pclose(search);
    }
    return _window;
}

void WindowGameTest::clickButton(const char* name) {
    const Json& button = _last["buttons"][name];
    ASSERT_TRUE(button.is_object()) << name << " is not in the state: " << _last;
    // Design units (origin bottom left, y up) to window pixels (origin top left), the window at half size.
    const double scale = static_cast<double>(kWindowWidth) / 1920;
    // With a scale of 0.5 the design point (1200, 300) becomes x 600 and y (1080 - 300) * 0.5 =
    // 390.
    const int x = static_cast<int>(std::lround(button["x"].get<double>() * scale));
    const int y = static_cast<int>(std::lround((1080 - button["y"].get<double>()) * scale));
    xdotool("mousemove --window " + window() + " " + std::to_string(x) + " " + std::to_string(y) +
            " click 1");
}

void WindowGameTest::key(const std::string& keys) {
    xdotool("mousemove --window " + window() + " " + std::to_string(kWindowWidth / 2) + " " +
            std::to_string(kWindowHeight / 2) + " key " + keys);
}

RovixResult WindowGameTest::interruptAndWait() {
    _rovix.interrupt();
    return _rovix.wait(std::chrono::seconds(10));
}

} // namespace rovix::test
