#include "BrowserActions.h"
#include "PageOptions.h"

#include "Autoplay.h"
#include "DesktopHost.h"
#include "Gamepads.h"
#include "HostStateFile.h"
#include "InputRouter.h"
#include "LocaleLanguage.h"
#include "StateDump.h"
#include "ViewWithoutInput.h"

#include "app/GameApp.h"
#include "app/HostBridge.h"
#include "data/Request.h"

#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FramePacer.h"
#include "engine/FrameStep.h"
#include "engine/HttpClient.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "engine/sdl/SdlMixerAudioBackend.h"
#include "engine/sdl/SdlWindowView.h"
#include "engine/web/BrowserStorage.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The game as a web page: the desktop program's parts (its host, input routing, state dump) on the SDL
// window that emscripten puts on the page's canvas, with the browser's frame loop, storage and HTTP.

namespace rovix::web {

namespace {

constexpr char kResourceRoot[] = "/assets"; // where the page's data package puts the resource tree
constexpr char kDataFolder[] = "/data";     // kept in IndexedDB
// The browser calls the loop once per display refresh; the game steps the frames of 1/60 s that are due. A
// frame due within half a frame counts as due now, as a display's refresh jitters around 1/60 s; the frames
// of a callback that comes more than this late are given up rather than stepped in a burst.
constexpr auto kMaxLag = std::chrono::milliseconds(100);
// How often the data folder is saved to IndexedDB, in frames (and whenever the page is hidden).
constexpr long kSaveEveryFrames = 30;

// The page's one run. It lives until the page is closed, so it is never destroyed.
struct WebRun {
    PageOptions options;
    std::unique_ptr<engine::SdlWindowView> window;
    std::unique_ptr<BrowserActions> actions;
    std::unique_ptr<desktop::ViewWithoutInput> directorView;
    std::unique_ptr<desktop::HostStateFile> hostFile;
    std::unique_ptr<desktop::DesktopHost> host;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<desktop::InputRouter> input;
    std::unique_ptr<desktop::Gamepads> gamepads;
    std::unique_ptr<desktop::Autoplay> autoplay; // with autoplay=1
    std::vector<engine::InputEvent> events;
    std::optional<engine::FramePacer>
        pacer; // made at the first call of the frame loop, and again after a pause
    engine::FramePacer::Clock::time_point nextFrame; // when the pacer said the next frame is due
    long frames = 0;
    long droppedSteps = 0;     // frame steps given up because the browser called the loop too late
    long lateCallbacks = 0;    // callbacks that stepped more than one frame to catch up
    double waitingSinceMs = 0; // a stepped frame has waited for an HTTP answer since then (0: not waiting)
    std::string dump;          // the text rovix_dump() returned last
};

WebRun& theRun() {
    static WebRun* run = new WebRun;
    return *run;
}

// JavaScript, which clang-format would mangle.
// clang-format off
EM_JS(char*, rovix_page_query, (), { return stringToNewUTF8(location.search); });
EM_JS(char*, rovix_page_origin, (), { return stringToNewUTF8(location.origin); });
EM_JS(char*, rovix_browser_language, (), { return stringToNewUTF8(navigator.language || "en"); });
EM_JS(int, rovix_page_width, (), { return window.innerWidth; });
EM_JS(int, rovix_page_height, (), { return window.innerHeight; });
EM_JS(void, rovix_page_started, (), {
    if (Module.onGameStarted)
        Module.onGameStarted();
});
EM_JS(void, rovix_save_when_hidden, (), {
    document.addEventListener(
        "visibilitychange", function() {
            if (document.visibilityState === "hidden")
                _rovix_storage_save_now();
        });
    window.addEventListener(
        "pagehide", function() { _rovix_storage_save_now(); });
});
// clang-format on

std::string takeText(char* text) {
    std::string copy = text ? text : "";
    free(text);
    return copy;
}

// The address's lang= is the game's own tag, as the desktop's --lang; else the browser's language.
std::string languageTag(const PageOptions& options) {
    return options.language.empty() ? desktop::languageTagOfBrowser(takeText(rovix_browser_language()))
                                    : options.language;
}

void readInput(WebRun& run) {
    run.events.clear();
    run.window->pollEvents(run.events);
    for (const engine::InputEvent& event : run.events)
        run.input->handle(event);
}

// One frame of kFrameSeconds; `simulated` for the frames a test steps (engine::stepHeadlessFrame).
void stepFrame(WebRun& run, bool draw, bool simulated = false) {
    if (run.autoplay)
        run.autoplay->beforeFrame(run.frames);
    if (simulated)
        engine::stepHeadlessFrame(draw);
    else
        engine::Director::getInstance()->mainLoop(engine::kFrameSeconds, draw);
    if (++run.frames % kSaveEveryFrames == 0)
        engine::web::BrowserStorage::save();
}

// One call of the browser's frame loop.
void browserFrame() {
    using Clock = engine::FramePacer::Clock;
    constexpr Clock::duration kFrame = engine::FramePacer::kFrame;
    WebRun& run = theRun();
    engine::Director* director = engine::Director::getInstance();
    const Clock::time_point now = Clock::now();
    readInput(run);
    if (director->isEnding()) {
        emscripten_cancel_main_loop();
        engine::web::BrowserStorage::save();
        return;
    }
    if (!run.pacer || !director->isAnimating()) {
        run.pacer.emplace(kMaxLag, now);
        run.nextFrame = now;
        return;
    }
    // The frames due are counted first, so that only the last one draws.
    const Clock::time_point soon = now + kFrame / 2;
    engine::FramePacer probe = *run.pacer;
    int steps = 0;
    for (; probe.isDue(soon); ++steps)
        probe.frameDone(now);
    for (int i = 0; i < steps; ++i) {
        stepFrame(run, i == steps - 1);
        const Clock::time_point expected = run.nextFrame + kFrame;
        run.nextFrame = run.pacer->frameDone(now);
        if (run.nextFrame != expected) // the pacer started afresh from now: the frames between are given up
            run.droppedSteps += (now - expected) / kFrame;
    }
    if (steps > 1)
        ++run.lateCallbacks;
}

void start() {
    WebRun& run = theRun();
    const PageOptions& options = run.options;
    engine::FileUtils::getInstance()->setResourceRoot(kResourceRoot);
    engine::UserDefault::getInstance()->setFilePath(std::string(kDataFolder) + "/settings.json");
    engine::SdlMixerAudioBackend::playThrough(*engine::AudioEngine::getInstance());
    if (options.epoch)
        engine::Clock::followSimulatedTime(*options.epoch);

    // The game's endpoint is on the page's own origin (rovix-server --web, or the proxy in front of it).
    const std::string serverUrl = takeText(rovix_page_origin()) + "/";
    Request::setServerUrl(serverUrl);

    engine::SdlWindowView::Options windowOptions;
    windowOptions.width = std::max(1, rovix_page_width());
    windowOptions.height = std::max(1, rovix_page_height());
    run.window = engine::SdlWindowView::create(windowOptions);
    if (!run.window) {
        engine::log("the page has no canvas to draw on");
        return;
    }
    run.actions = std::make_unique<BrowserActions>();
    run.directorView = std::make_unique<desktop::ViewWithoutInput>(*run.window);
    engine::Director::getInstance()->setOpenGLView(run.directorView.get());

    desktop::DesktopHostSettings hostSettings;
    hostSettings.serverUrl = serverUrl;
    hostSettings.languageTag = languageTag(options);
    hostSettings.storeUrl = ROVIX_STORE_URL;
    hostSettings.packageId = ROVIX_PACKAGE_ID;
    run.hostFile = std::make_unique<desktop::HostStateFile>(std::string(kDataFolder) + "/host.json");
    run.host = std::make_unique<desktop::DesktopHost>(hostSettings, *run.hostFile, *run.actions);
    setHost(run.host.get());

    run.app = std::make_unique<GameApp>();
    if (options.seed)
        run.app->setRandomSeed(*options.seed);
    engine::SdlWindowView* window = run.window.get();
    run.input = std::make_unique<desktop::InputRouter>(*run.app, [window] { window->toggleFullscreen(); });
    if (options.autoplay)
        run.autoplay = std::make_unique<desktop::Autoplay>(*run.input);
    run.gamepads = std::make_unique<desktop::Gamepads>();
    desktop::Gamepads* gamepads = run.gamepads.get();
    run.window->setEventHook([gamepads](const SDL_Event& event, std::vector<engine::InputEvent>& reported) {
        gamepads->translate(event, reported);
    });
    if (!run.app->applicationDidFinishLaunching()) {
        engine::log("the game did not start");
        return;
    }
    rovix_save_when_hidden();
    if (!options.testStepping)
        emscripten_set_main_loop(browserFrame, 0, 0);
    rovix_page_started();
}

} // namespace

} // namespace rovix::web

extern "C" {

// The state dump of the desktop's `dump`, as JSON text; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* rovix_dump() {
    rovix::web::WebRun& run = rovix::web::theRun();
    run.dump = rovix::desktop::StateDump::make(run.host.get()).dump();
    return run.dump.c_str();
}

// Steps up to `frames` frames of 1/60 s (a page opened with step=test), as a headless desktop run steps
// them. A headless frame waits up to kAnswerWait for the answer of a request in flight; the page cannot wait
// inside a call, as the answer comes through the browser's event loop, so it returns early instead and the
// caller calls again. The frames stepped.
EMSCRIPTEN_KEEPALIVE int rovix_step(int frames) {
    rovix::web::WebRun& run = rovix::web::theRun();
    engine::Director* director = engine::Director::getInstance();
    if (!run.app)
        return 0;
    int stepped = 0;
    for (; stepped < frames; ++stepped) {
        const bool waiting = engine::HttpClient::requestsInFlight() > 0 &&
                             !director->waitForFrameTasks(std::chrono::milliseconds(0));
        if (!waiting) {
            run.waitingSinceMs = 0;
        } else if (run.waitingSinceMs == 0) {
            run.waitingSinceMs = emscripten_get_now();
            break;
        } else if (emscripten_get_now() - run.waitingSinceMs < engine::kAnswerWait.count()) {
            break;
        }
        run.waitingSinceMs = 0;
        rovix::web::readInput(run);
        rovix::web::stepFrame(run, true, true);
    }
    return stepped;
}

// The frame loop's figures, for the benchmarks: frames stepped, steps given up, callbacks that caught up.
EMSCRIPTEN_KEEPALIVE double rovix_frames() {
    return static_cast<double>(rovix::web::theRun().frames);
}
EMSCRIPTEN_KEEPALIVE double rovix_dropped_steps() {
    return static_cast<double>(rovix::web::theRun().droppedSteps);
}
EMSCRIPTEN_KEEPALIVE double rovix_late_callbacks() {
    return static_cast<double>(rovix::web::theRun().lateCallbacks);
}

} // extern "C"

int main() {
    rovix::web::WebRun& run = rovix::web::theRun();
    run.options = rovix::web::PageOptions::parse(rovix::web::takeText(rovix::web::rovix_page_query()));
    if (!run.options.error.empty())
        engine::log("%s", run.options.error.c_str());
    engine::web::BrowserStorage::mount(rovix::web::kDataFolder, rovix::web::start);
    return 0;
}
