/*
 * Runs a real SDL window against a private X server and checks what it draws, how it reports input
 * and how it changes size. The server lives for the whole suite, while each test gets a fresh
 * 960x540 view of a 1920x1080 design, so one window pixel is two design units. Input enters
 * through xdotool as real X input, through SDL's queue, or straight through translate(). The first
 * two come out of pollEvents, so tests poll until the window system has caught up. Design y grows
 * upwards and window y downwards, hence the flipped expectations.
 */
#include "engine/sdl/SdlWindowView.h"

#include "PrivateXServer.h"
#include "RenderTestUtil.h"
#include "TestPaths.h"
#include "engine/sdl/OffscreenView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

using namespace engine;
namespace fs = std::filesystem;

// Under the leak checker: the message-bus library SDL connects to and the GL driver it probes keep
// allocations until the process ends. Their stacks are only recognisable when unwound fully at allocation
// time.
extern "C" const char* __asan_default_options() {
    // AddressSanitizer calls this function while it starts up, so the option holds without an
    // environment variable. Zero picks the slow unwinder, which needs no frame pointers in the
    // libraries it walks through.
    return "fast_unwind_on_malloc=0";
}
extern "C" const char* __lsan_default_suppressions() {
    // One pattern per line; a leak is left out of the report when a pattern matches a function,
    // source file or module in its allocation stack.
    return "leak:libdbus-1.so\nleak:libGLX_mesa.so\nleak:libEGL_mesa.so\nleak:libGLdispatch.so\n";
}

namespace {

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

// Shared by the tests of the suite, so the pointer stays where the last test left it; a test has
// to move it before relying on its place.
rovix::test::PrivateXServer g_server;
// Set when the server does not start. SetUp then skips each test with this text instead of failing
// it.
std::string g_skipReason;

class SdlWindowViewTest : public rovix::test::EngineTest {
protected:
    static void SetUpTestSuite() {
        // Xvfb has no GPU: the accelerated renderer would be the GL driver's JIT, which deadlocks with the
        // leak checker's full unwinding. The window test draws with SDL's software renderer.
        setenv("SDL_RENDER_DRIVER", "software", 1);
        // Both variables must be in place before SetUp creates the first view, because SDL reads
        // them when it makes a renderer or window surface. The last argument replaces a value
        // inherited from the shell.
        setenv("SDL_FRAMEBUFFER_ACCELERATION", "0", 1);
        if (!g_server.start())
            g_skipReason = g_server.error();
    }
    static void TearDownTestSuite() {
        // The order matters: SDL has to close its display connection while the server still runs,
        // since Xlib by default ends the process when a connection breaks.
        SDL_Quit(); // as a program does at its end: also closes SDL's message-bus connection
        g_server.stop();
    }

    void SetUp() override {
        if (!g_skipReason.empty())
            GTEST_SKIP() << g_skipReason;
        // The window is half the design in both directions, so with the default size there are no
        // bars and design x 960 falls on pixel 480.
        _view = SdlWindowView::create(SdlWindowView::Options{"window test", 960, 540, false});
        // A fatal failure here keeps gtest from running the test body, so the tests can use _view
        // without checking it again.
        ASSERT_TRUE(_view);
        _view->setDesignResolutionSize(1920, 1080);
        // Window events caused by creation are drained here; tests that compare the exact list of
        // reported events depend on that.
        pump();
    }
    void TearDown() override {
        // Also runs after a skipped SetUp, when _view is still null and the reset does nothing.
        _view.reset();
        EngineTest::TearDown();
    }

    // Collects what the view reports until `done` holds or two seconds pass.
    std::vector<InputEvent> pumpUntil(const std::function<bool(const std::vector<InputEvent>&)>& done) {
        std::vector<InputEvent> events;
        // 200 rounds of 10 ms make the two seconds. `done` sees the events gathered since the
        // start, not just those of the last round, and after a timeout the partial list is
        // returned for the caller's assertions to judge.
        for (int i = 0; i < 200; ++i) {
            _view->pollEvents(events);
            if (done(events))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return events;
    }
    // Lets the window settle (map, expose) for a moment.
    void pump() {
        std::vector<InputEvent> ignored;
        for (int i = 0; i < 20; ++i) {
            _view->pollEvents(ignored);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Polls until the view reports `size`, because the X server handles resizes asynchronously. It
    // gives up silently after about two seconds, so callers check the size themselves, and input
    // that arrives meanwhile is thrown away.
    void waitForFrame(Size size) {
        for (int i = 0; i < 200 && _view->getFrameSize() != size; ++i) {
            std::vector<InputEvent> ignored;
            _view->pollEvents(ignored);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // Real X input at a point of the window (in screen points).
    void xdotool(const std::string& arguments) {
        // The call blocks until xdotool exits, so its input has been sent before the test polls.
        // The assertion leaves just this helper on failure; the test itself goes on.
        ASSERT_EQ(std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()), 0) << arguments;
    }
    // Builds an xdotool command in screen coordinates by adding the window's position. The
    // position is read at each call, so the result holds only as long as the window does not move.
    // Several commands can be joined into one xdotool run.
    std::string at(int x, int y) {
        int left = 0, top = 0;
        SDL_GetWindowPosition(_view->getWindow(), &left, &top);
        return "mousemove " + std::to_string(left + x) + " " + std::to_string(top + y);
    }
    rovix::test::SurfacePtr screenshot() {
        const std::string path = _dir + "/window.png";
        // A non-fatal check, since gtest's ASSERT macros need a function returning void; callers
        // test the returned surface instead.
        EXPECT_TRUE(_view->saveScreenshot(path));
        return rovix::test::loadImage(path);
    }
    // Two untextured rectangles in design units that meet at x = 960. Each call builds a new list
    // with equal contents.
    static DrawList halves() {
        DrawCommand left, right;
        left.target = Rect(0, 0, 960, 1080);
        left.color = kRed;
        right.target = Rect(960, 0, 960, 1080);
        right.color = kBlue;
        return {left, right};
    }

    std::unique_ptr<SdlWindowView> _view;
    // Set for each test, as gtest constructs a new fixture object per test.
    std::string _dir = rovix::test::makeTempDir("rovix-window");
};

size_t count(const std::vector<InputEvent>& events, InputEvent::Type type) {
    return static_cast<size_t>(
        std::count_if(events.begin(), events.end(), [type](const InputEvent& e) { return e.type == type; }));
}

} // namespace

// The second render gets a separately built list, so the view must compare contents to return
// false. The screenshot comes after the skipped frame and must still show the picture. The colour
// border is exact: design 960 times 0.5 is pixel 480, making 479 the last red column.
TEST_F(SdlWindowViewTest, DrawsTheDesignOntoTheWholeWindowAndSkipsUnchangedFrames) {
    EXPECT_EQ(_view->getFrameSize(), Size(960, 540));
    EXPECT_TRUE(_view->render(halves()));
    EXPECT_FALSE(_view->render(halves()));
    rovix::test::SurfacePtr shot = screenshot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->w, 960);
    EXPECT_EQ(rovix::test::pixelAt(shot.get(), 479, 270), kRed);
    EXPECT_EQ(rovix::test::pixelAt(shot.get(), 480, 270), kBlue);
}

// The scale is the smaller of 1000/1920 and 400/1080, which is 0.370. The picture is then 711
// pixels wide, with (1000 - 711) / 2 = 144 to its left, and covers columns 144 to 854. The samples
// at 100 and 900 therefore lie on the bars.
TEST_F(SdlWindowViewTest, AResizedWindowLetterboxesAndMapsTouchesThroughTheBars) {
    SDL_SetWindowSize(_view->getWindow(), 1000, 400);
    waitForFrame(Size(1000, 400));
    ASSERT_EQ(_view->getFrameSize(), Size(1000, 400));
    EXPECT_EQ(_view->getLetterbox().getViewport(), (Letterbox::PixelRect{144, 0, 711, 400}));
    EXPECT_TRUE(_view->render(halves()));
    rovix::test::SurfacePtr shot = screenshot();
    ASSERT_TRUE(shot);
    EXPECT_EQ(rovix::test::pixelAt(shot.get(), 100, 200), kBlack) << "left bar";
    EXPECT_EQ(rovix::test::pixelAt(shot.get(), 200, 200), kRed);
    EXPECT_EQ(rovix::test::pixelAt(shot.get(), 800, 200), kBlue);
    EXPECT_EQ(rovix::test::pixelAt(shot.get(), 900, 200), kBlack) << "right bar";

    // Press in the middle, drag, release: one touch in design units.
    xdotool(at(500, 200) + " mousedown 1 " + at(600, 100) + " mouseup 1");
    // Moving the pointer before the press yields no event, so the first event is the press and the
    // last one the release.
    std::vector<InputEvent> events =
        pumpUntil([](const auto& e) { return count(e, InputEvent::Type::TouchEnded) > 0; });
    ASSERT_EQ(count(events, InputEvent::Type::TouchBegan), 1u);
    EXPECT_GE(count(events, InputEvent::Type::TouchMoved), 1u);
    ASSERT_EQ(count(events, InputEvent::Type::TouchEnded), 1u);
    const InputEvent& began = events.front();
    // Undoes the letterbox: (500 - 144) * 1920 / 711 is about 961. One pixel is 2.7 design units
    // here, so a tolerance of 3 allows an error of one pixel.
    EXPECT_NEAR(began.location.x, (500 - 144) * 1920.0 / 711, 3);
    EXPECT_NEAR(began.location.y, 540, 3);
    EXPECT_NEAR(events.back().location.x, (600 - 144) * 1920.0 / 711, 3);
    // Window y 100 from the top is 270 design units down, which is 810 counted from the bottom.
    EXPECT_NEAR(events.back().location.y, 1080 - 100 * 1080.0 / 400, 3);

    // A press on a bar is no touch; a drag that is released on a bar ends as cancelled.
    xdotool(at(50, 200) + " mousedown 1 " + at(60, 210) + " mouseup 1");
    xdotool(at(500, 200) + " mousedown 1 " + at(960, 200) + " mouseup 1");
    events = pumpUntil([](const auto& e) { return count(e, InputEvent::Type::TouchCancelled) > 0; });
    // Both gestures were sent before polling began, so a single TouchBegan proves that the press
    // on the bar gave none.
    EXPECT_EQ(count(events, InputEvent::Type::TouchBegan), 1u);
    EXPECT_EQ(count(events, InputEvent::Type::TouchEnded), 0u);
    ASSERT_EQ(count(events, InputEvent::Type::TouchCancelled), 1u);
    // The drag jumps from x 500 to the bar at 960, so the last position inside the picture is the
    // press itself, design x 961.
    EXPECT_NEAR(events.back().location.x, 960, 3) << "where the touch was last seen";
}

// A touch screen's fingers reach the view as SDL's finger events (Xvfb has none, so they are made here).
TEST_F(SdlWindowViewTest, FingersAreTouchesAndALandingFingerTakesOverTheTouch) {
    // Feeds one event directly to translate(), past SDL's queue, and returns just what that event
    // produced. SDL gives finger positions as fractions of the window, with y from the top.
    auto finger = [this](Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        std::vector<InputEvent> events;
        _view->translate(event, events);
        return events;
    };
    auto types = [](const std::vector<InputEvent>& events) {
        std::vector<InputEvent::Type> list;
        for (const InputEvent& event : events)
            list.push_back(event.type);
        return list;
    };
    using T = InputEvent::Type;
    // 960 x 540 window, design 1920 x 1080: a finger at (0.25, 0.5) is design (480, 540).
    std::vector<InputEvent> events = finger(SDL_FINGERDOWN, 1, 0.25f, 0.5f);
    ASSERT_EQ(types(events), std::vector<T>{T::TouchBegan});
    EXPECT_NEAR(events[0].location.x, 480, 3);
    EXPECT_NEAR(events[0].location.y, 540, 3);

    // A second finger lands: the first one's touch is cancelled where it was, the second begins.
    events = finger(SDL_FINGERDOWN, 2, 0.75f, 0.25f);
    // The cancel has to come first, so that a consumer never sees two touches at once.
    ASSERT_EQ(types(events), (std::vector<T>{T::TouchCancelled, T::TouchBegan}));
    EXPECT_NEAR(events[0].location.x, 480, 3);
    EXPECT_NEAR(events[1].location.x, 1440, 3);
    // A quarter down from the top is 1080 * 0.75 = 810 from the bottom.
    EXPECT_NEAR(events[1].location.y, 810, 3);

    // The first finger's moves and lifting no longer count; the second one's do.
    EXPECT_TRUE(finger(SDL_FINGERMOTION, 1, 0.3f, 0.5f).empty());
    EXPECT_TRUE(finger(SDL_FINGERUP, 1, 0.3f, 0.5f).empty());
    EXPECT_EQ(types(finger(SDL_FINGERMOTION, 2, 0.7f, 0.25f)), std::vector<T>{T::TouchMoved});
    events = finger(SDL_FINGERUP, 2, 0.7f, 0.25f);
    ASSERT_EQ(types(events), std::vector<T>{T::TouchEnded});
    EXPECT_NEAR(events[0].location.x, 1344, 3);

    // The mouse SDL may make of a finger is no second touch.
    SDL_Event mouse{};
    // The second finger has lifted by now, so no touch is in progress that could be the reason for
    // dropping this press; its `which` value must be.
    mouse.type = SDL_MOUSEBUTTONDOWN;
    mouse.button.which = SDL_TOUCH_MOUSEID;
    mouse.button.button = SDL_BUTTON_LEFT;
    mouse.button.x = 100;
    mouse.button.y = 100;
    events.clear();
    _view->translate(mouse, events);
    EXPECT_TRUE(events.empty());
}

TEST_F(SdlWindowViewTest, KeysBecomeTheEngineKeyCodes) {
    xdotool(at(480, 270)); // keyboard focus follows the pointer on a bare X server
    xdotool("key Escape BackSpace Left Right a d o i F11 Return alt+Return z");
    // Twelve keys are sent and z is dropped, so eleven releases mean that the presses before them
    // have arrived too.
    const std::vector<InputEvent> events =
        pumpUntil([](const auto& e) { return count(e, InputEvent::Type::KeyReleased) >= 11; });
    std::vector<KeyCode> pressed;
    // Kept in step with `pressed`: the same index is the same key press.
    std::vector<bool> alt;
    for (const InputEvent& e : events) {
        if (e.type == InputEvent::Type::KeyPressed) {
            pressed.push_back(e.key);
            alt.push_back(e.alt);
        }
    }
    // Escape and BackSpace both give Back. Alt has no entry of its own; it shows up only as the
    // flag on the last Enter.
    const std::vector<KeyCode> expected{
        KeyCode::Back, KeyCode::Back, KeyCode::LeftArrow, KeyCode::RightArrow, KeyCode::A,    KeyCode::D,
        KeyCode::O,    KeyCode::I,    KeyCode::F11,       KeyCode::Enter,      KeyCode::Enter};
    EXPECT_EQ(pressed, expected) << "z is not a key of the game and is dropped";
    // The comparison above does not stop the test, so the length is checked before indexes 9 and
    // 10 are read.
    ASSERT_EQ(alt.size(), expected.size());
    EXPECT_FALSE(alt[9]);
    EXPECT_TRUE(alt[10]) << "Alt+Enter";
    // Pins the number itself, so that renumbering the enum fails here.
    EXPECT_EQ(static_cast<int>(KeyCode::Back), 6);
}

// 800x500 differs from the size the window was created with, so coming back to it shows that the
// latest windowed size is restored. The test expects the private server's screen to be 1280x720.
TEST_F(SdlWindowViewTest, FullScreenIsTheDesktopsAndTheWindowSizeComesBack) {
    SDL_SetWindowSize(_view->getWindow(), 800, 500);
    waitForFrame(Size(800, 500));
    _view->toggleFullscreen();
    waitForFrame(Size(1280, 720));
    EXPECT_TRUE(_view->isFullscreen());
    EXPECT_EQ(_view->getFrameSize(), Size(1280, 720)) << "the desktop's size; no mode change";
    _view->toggleFullscreen();
    waitForFrame(Size(800, 500));
    EXPECT_FALSE(_view->isFullscreen());
    EXPECT_EQ(_view->getFrameSize(), Size(800, 500));
}

TEST_F(SdlWindowViewTest, WindowStateAndCloseAreReported) {
    // SDL_PushEvent copies the event into the queue, so a local one will do.
    auto push = [](Uint8 windowEvent) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = windowEvent;
        SDL_PushEvent(&event);
    };
    push(SDL_WINDOWEVENT_MINIMIZED);
    push(SDL_WINDOWEVENT_HIDDEN);
    push(SDL_WINDOWEVENT_RESTORED);
    push(SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    std::vector<InputEvent> events;
    // One poll handles the five queued events: minimised and hidden merge into WindowHidden, and
    // close and SDL_QUIT into one Quit.
    _view->pollEvents(events);
    std::vector<InputEvent::Type> types;
    for (const InputEvent& e : events)
        types.push_back(e.type);
    EXPECT_EQ(types, (std::vector<InputEvent::Type>{InputEvent::Type::WindowHidden,
                                                    InputEvent::Type::WindowShown, InputEvent::Type::Quit}))
        << "one of each, even when the system says it twice";
}

TEST_F(SdlWindowViewTest, EventsTheViewDoesNotReadGoToTheHookInTheirOrder) {
    std::vector<Uint32> hooked;
    // The hook receives the same output list that the view fills, so what it appends lands between
    // the view's own events. It holds a reference to the local `hooked`.
    _view->setEventHook([&hooked](const SDL_Event& event, std::vector<InputEvent>& events) {
        hooked.push_back(event.type);
        InputEvent key;
        key.type = InputEvent::Type::KeyPressed;
        key.key = KeyCode::Select;
        events.push_back(key);
    });
    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    SDL_PushEvent(&button);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // The quit sits between two button events to show the order: key, quit, key.
    SDL_PushEvent(&button);
    std::vector<InputEvent> events;
    _view->pollEvents(events);
    EXPECT_EQ(hooked, (std::vector<Uint32>{SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLERBUTTONDOWN}))
        << "the view's own events stay the view's";
    std::vector<InputEvent::Type> types;
    for (const InputEvent& e : events)
        types.push_back(e.type);
    EXPECT_EQ(types, (std::vector<InputEvent::Type>{InputEvent::Type::KeyPressed, InputEvent::Type::Quit,
                                                    InputEvent::Type::KeyPressed}));

    // Besides testing the case without a hook, this makes the view let go of the reference to
    // `hooked` before the test body ends.
    _view->setEventHook({});
    SDL_PushEvent(&button);
    events.clear();
    _view->pollEvents(events);
    EXPECT_TRUE(events.empty()) << "without a hook they are dropped";
}

TEST_F(SdlWindowViewTest, ScreenSaverIsAllowedUnlessTheGameAsks) {
    // Read before a setter is called, so it pins the state a new view starts in.
    EXPECT_TRUE(_view->isScreenSaverEnabled());
    _view->setScreenSaverEnabled(false);
    EXPECT_FALSE(_view->isScreenSaverEnabled());
    _view->setScreenSaverEnabled(true);
    EXPECT_TRUE(_view->isScreenSaverEnabled());
}

// The window's renderer (accelerated where there is one) turns and mirrors stored frames as the software
// renderer of the offscreen view does.
TEST_F(SdlWindowViewTest, TurnedPicturesLookAsInTheOffscreenView) {
    Texture2D* texture = rovix::test::rampTexture();
    DrawList list;
    // The four variants are plain, mirrored, turned, and turned and mirrored. They start 450 units
    // apart and are at most 400 wide, so they do not overlap.
    for (int variant = 0; variant < 4; ++variant) {
        DrawCommand command;
        command.texture = texture;
        command.textureVersion = texture->getVersion();
        command.source = Rect(0, 0, 4, 2);
        command.rotated = variant >= 2;
        command.flipX = variant % 2 == 1;
        // Upright 200x400 when stored turned, else 400x200 design units: cells of 100 units.
        command.target =
            Rect(100 + 450.f * variant, 300, command.rotated ? 200 : 400, command.rotated ? 400 : 200);
        list.push_back(command);
    }
    // Puts into the test report which kind of renderer the comparison ran on.
    RecordProperty("renderer", _view->isAccelerated() ? "accelerated" : "software");
    ASSERT_TRUE(_view->render(list));
    rovix::test::SurfacePtr shot = screenshot();
    ASSERT_TRUE(shot);
    OffscreenView offscreen(960, 540);
    offscreen.setDesignResolutionSize(1920, 1080);
    // The same list goes to both views, so differences come from the renderers alone.
    ASSERT_TRUE(offscreen.render(list));
    for (int variant = 0; variant < 4; ++variant) {
        const bool rotated = variant >= 2;
        // A turned frame swaps its cell grid: 4x2 texels are stored, 2 columns by 4 rows are
        // shown.
        const int columns = rotated ? 2 : 4, rows = rotated ? 4 : 2;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                // Cell centres in pixels (the window is half the design size).
                const int x = (100 + 450 * variant) / 2 + 25 + 50 * column;
                const int y = 540 - 300 / 2 - 50 * rows + 25 + 50 * row;
                // Sampling 25 pixels from the cell's edges keeps filtering at the borders out of
                // the comparison. For variant 0 the first centre is (75, 315); for variant 2 it is
                // (525, 215).
                const Color4B window = rovix::test::pixelAt(shot.get(), x, y);
                EXPECT_TRUE(rovix::test::near(window, offscreen.readPixel(x, y), 24))
                    << "variant " << variant << " cell " << column << "," << row << ": " << window << " vs "
                    << offscreen.readPixel(x, y);
            }
        }
    }
}
