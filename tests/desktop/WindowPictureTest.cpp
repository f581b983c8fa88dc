// The real game drawn into a real window on a private X server, where each frame redraws only what changed:
// what the X server shows must be, pixel for pixel, the frame drawn in full, through resizes, full screen, a
// change of skin and a popup. The window is read back from the server after every few frames.
#include "GameHarness.h"
#include "PrivateXServer.h"
#include "TestPaths.h"

#include "data/User.h"
#include "scene/GameScene.h"
#include "watch/UI_Watch.h"

#include "engine/Director.h"
#include "engine/sdl/SdlWindowView.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Last: the X headers define macros (None, Status) that the others use as names.
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Under the leak checker: the message-bus library SDL connects to keeps allocations until the process ends.
extern "C" const char* __asan_default_options() {
    return "fast_unwind_on_malloc=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libX11.so\n";
}

namespace {

using rovix::test::GameHarness;

rovix::test::PrivateXServer g_server;
// A request the X server refuses fails the comparison instead of ending the program.
int keepGoing(Display* /*display*/, XErrorEvent* /*error*/) {
    return 0;
}
std::string g_skipReason;

class WindowPicture : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The GL driver's JIT deadlocks with the leak checker's unwinding: SDL's software renderer draws
        // unless SDL_RENDER_DRIVER asks for another (opengl: the picture kept in a target texture).
        setenv("SDL_RENDER_DRIVER", "software", 0);
        if (!g_server.start())
            g_skipReason = g_server.error();
    }
    static void TearDownTestSuite() { g_server.stop(); }

    void SetUp() override {
        if (!g_skipReason.empty())
            GTEST_SKIP() << g_skipReason;
        game = std::make_unique<GameHarness>();
        game->launchToTitle();
        window =
            engine::SdlWindowView::create(engine::SdlWindowView::Options{"window picture", 960, 540, false});
        ASSERT_TRUE(window);
        const engine::Size design = engine::Director::getInstance()->getWinSize();
        window->setDesignResolutionSize(design.width, design.height);
        display = XOpenDisplay(g_server.display().c_str());
        ASSERT_NE(display, nullptr);
        XSetErrorHandler(keepGoing);
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window->getWindow(), &info));
        xWindow = info.info.x11.window;
    }
    void TearDown() override {
        if (display)
            XCloseDisplay(display);
        window.reset();
        game.reset();
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    // Steps the game, drawing each frame into the window; every third frame the window is read back from the
    // X server and compared with the frame drawn in full. Returns the frames whose pictures differed.
    int playAndCompare(int frames) {
        int wrong = 0;
        for (int frame = 0; frame < frames; ++frame) {
            game->step();
            std::vector<engine::InputEvent> ignored;
            window->pollEvents(ignored);
            if (window->render(engine::Director::getInstance()->collectDrawList()))
                ++presented;
            if (frame % 3 == 2)
                wrong += shownIsDrawnInFull() ? 0 : 1;
        }
        return wrong;
    }

    bool shownIsDrawnInFull() {
        const engine::Size frame = window->getFrameSize();
        // The server may not have mapped the window yet.
        XWindowAttributes attributes{};
        for (int i = 0; i < 200; ++i) {
            XSync(display, False);
            if (XGetWindowAttributes(display, xWindow, &attributes) && attributes.map_state == IsViewable)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Without a window manager a full-screen window keeps its size on the server: the part it has is
        // compared.
        const int width = std::min(static_cast<int>(frame.width), attributes.width);
        const int height = std::min(static_cast<int>(frame.height), attributes.height);
        // Read from the screen where the window lies: what is shown there.
        int x = 0, y = 0;
        Window child = 0;
        XTranslateCoordinates(display, xWindow, DefaultRootWindow(display), 0, 0, &x, &y, &child);
        XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (!image) {
            ADD_FAILURE() << "the " << width << "x" << height << " window at " << x << "," << y
                          << " cannot be read from the X server";
            return false;
        }
        const std::string path = dir + "/whole.png";
        SDL_Surface* loaded = window->saveScreenshot(path) ? IMG_Load(path.c_str()) : nullptr;
        SDL_Surface* whole = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        SDL_FreeSurface(loaded);
        int differing = -1;
        if (whole && whole->w == static_cast<int>(frame.width) &&
            whole->h == static_cast<int>(frame.height) && width > 0 && height > 0) {
            differing = 0;
            for (int rowIndex = 0; rowIndex < height; ++rowIndex) {
                const auto* row = reinterpret_cast<const uint32_t*>(
                    static_cast<const uint8_t*>(whole->pixels) + rowIndex * whole->pitch);
                for (int column = 0; column < width; ++column)
                    differing += (static_cast<uint32_t>(XGetPixel(image, column, rowIndex)) & 0xFFFFFF) !=
                                 (row[column] & 0xFFFFFF);
            }
        }
        SDL_FreeSurface(whole);
        XDestroyImage(image);
        EXPECT_EQ(differing, 0) << "pixels of the " << width << "x" << height
                                << " window that differ from the frame drawn in full (-1: no such frame)";
        return differing == 0;
    }

    void waitForFrame(engine::Size size) {
        for (int i = 0; i < 200 && window->getFrameSize() != size; ++i) {
            std::vector<engine::InputEvent> ignored;
            window->pollEvents(ignored);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_EQ(window->getFrameSize(), size);
    }

    std::unique_ptr<GameHarness> game;
    std::unique_ptr<engine::SdlWindowView> window;
    Display* display = nullptr;
    Window xWindow = 0;
    long presented = 0;
    std::string dir = rovix::test::makeTempDir("rovix-window-picture");
};

} // namespace

TEST_F(WindowPicture, WhatTheWindowShowsIsTheFrameDrawnInFull) {
    const struct {
        const char* name;
        std::function<void()> change;
    } steps[] = {
        {"the title's attract cycle", [] {}},
        {"a wide window with bars at the sides",
         [this] {
             SDL_SetWindowSize(window->getWindow(), 1000, 400);
             waitForFrame(engine::Size(1000, 400));
         }},
        {"a tall window with bars above and below",
         [this] {
             SDL_SetWindowPosition(window->getWindow(), 0, 0);
             SDL_SetWindowSize(window->getWindow(), 500, 700);
             waitForFrame(engine::Size(500, 700));
         }},
        {"full screen",
         [this] {
             window->setFullscreen(true);
             waitForFrame(engine::Size(1280, 720));
         }},
        {"back in a window",
         [this] {
             window->setFullscreen(false);
             waitForFrame(engine::Size(500, 700));
         }},
        {"another skin",
         [] {
             for (int slot = UI_Watch::kDefaultSkinSlot; slot <= UI_Watch::kLastSkinSlot; ++slot)
                 g_user->setUsedFlag(slot, slot == 12);
             g_gameScene->getUiWatch()->changeWatchFace();
         }},
        {"a popup drops in", [] { g_gameScene->showSignInPopup(); }},
        {"the popup goes", [this] { game->pressKey(engine::KeyCode::Back); }},
        {"a race", [this] { game->pressKey(engine::KeyCode::LeftArrow); }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        if (HasFatalFailure())
            return;
        const long before = presented;
        EXPECT_EQ(playAndCompare(240), 0);
        EXPECT_GT(presented, before) << "the window was drawn";
    }
}
