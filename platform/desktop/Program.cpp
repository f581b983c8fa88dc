#include "Program.h"

#include "CommandLine.h"
#include "DataDirectory.h"
#include "DesktopActions.h"
#include "DesktopHost.h"
#include "EmbeddedServer.h"
#include "InputRouter.h"
#include "LocaleLanguage.h"
#include "ResourceLocator.h"
#include "Session.h"
#include "ViewWithoutInput.h"
#include "WindowDesktopActions.h"

#include "app/GameApp.h"
#include "app/HostBridge.h"
#include "data/Request.h"
#include "scene/GameScene.h"

#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"
#include "engine/sdl/OffscreenView.h"
#include "engine/sdl/SdlMixerAudioBackend.h"
#include "engine/sdl/SdlWindowView.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#ifndef ROVIX_VERSION
#define ROVIX_VERSION "unknown"
#endif

namespace rovix::desktop {

namespace {

// The game clock of a headless run starts here unless --epoch says otherwise: 2026-01-01 09:00:00 UTC.
constexpr std::time_t kHeadlessEpoch = 1767258000;
constexpr long kHeadlessSeed = 1;
constexpr std::size_t kMaxPlayerName = 64;

std::atomic<bool> g_stopRequested{false};

void requestStop(int) {
    g_stopRequested = true;
}

void stopOnSignals() {
    struct sigaction action {};
    action.sa_handler = requestStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

const char* environment(const char* name) {
    return std::getenv(name);
}

// The login name, when the server can show it as a player name.
std::string playerName() {
    const char* user = std::getenv("USER");
    std::string name = user ? user : "";
    bool usable = !name.empty() && name.size() <= kMaxPlayerName;
    for (const char c : name)
        usable = usable && static_cast<unsigned char>(c) > 0x20 && c != 0x7F;
    return usable ? name : "Player";
}

std::string withTrailingSlash(std::string url) {
    if (!url.empty() && url.back() != '/')
        url += '/';
    return url;
}

int usageError(const std::string& error) {
    std::cerr << "rovix: " << error << "\n\n" << usageText();
    return 2;
}

// What the command line asks for, with its script read.
struct Invocation {
    DesktopOptions options;
    SessionPlan plan;
};

// One run's parts, each made by a step below. The destructor is the one way out: every exit, early or at
// the end, gives back what the game's globals and the engine's singletons hold before the parts go, in an
// order where nothing outlives what it uses. The game and its host end before the server: a connection
// still open to it would hold up the server's stop until the connection's keep-alive time runs out.
struct ProgramRun {
    ProgramRun() = default;
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;
    ~ProgramRun() {
        if (host)
            host->discardRequests();
        GameApp::tearDown();
        engine::FileUtils::destroyInstance();
        engine::Clock::useRealTime();
        setHost(nullptr);
    }

    // Declared in the order they are made, so they go in the reverse one.
    EmbeddedServer embedded;
    std::string dataDir;
    std::string serverUrl;
    std::unique_ptr<engine::OffscreenView> offscreen; // exactly one of the two views is made
    std::unique_ptr<engine::SdlWindowView> window;
    std::unique_ptr<DesktopActions> actions;
    std::unique_ptr<ViewWithoutInput> directorView; // what the Director draws into: `offscreen` or `window`
    std::unique_ptr<HostStateFile> hostFile;
    std::unique_ptr<DesktopHost> host;
    std::unique_ptr<GameApp> app;
};

// Reads the command line and the script it names. An exit status when the program ends here (help,
// version, bad arguments).
std::optional<int> parse(int argc, char** argv, Invocation& invocation) {
    const CommandLine commandLine = parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!commandLine.error.empty())
        return usageError(commandLine.error);
    const DesktopOptions& options = commandLine.options;
    if (options.help) {
        std::cout << usageText();
        return 0;
    }
    if (options.version) {
        std::cout << "rovix " << ROVIX_VERSION << "\n";
        return 0;
    }
    invocation.options = options;
    invocation.plan.autoplay = options.autoplay;
    invocation.plan.dumpPath = options.dumpPath;
    invocation.plan.recordPath = options.recordPath;
    invocation.plan.seconds = options.seconds;
    if (!options.scriptPath.empty()) {
        std::string error;
        invocation.plan.script = Script::load(options.scriptPath, error);
        if (!invocation.plan.script) {
            std::cerr << "rovix: " << error << "\n";
            return 2;
        }
    }
    return std::nullopt;
}

// The data directory, the resources, settings, sound, the game clock and the game server.
bool prepare(const DesktopOptions& options, ProgramRun& run) {
    run.dataDir = options.dataDir.empty() ? DataDirectory::defaultPath(environment) : options.dataDir;
    std::string error;
    if (!DataDirectory::ensure(run.dataDir, error)) {
        std::cerr << "rovix: data directory: " << error << "\n";
        return false;
    }
    const std::string resources = ResourceLocator::find(ResourceLocator::executablePath());
    if (resources.empty())
        engine::log("no resource tree found (set ROVIX_RESOURCES); the watch will show no pictures");
    stopOnSignals();

    engine::FileUtils::getInstance()->setResourceRoot(resources);
    engine::UserDefault::getInstance()->setFilePath(run.dataDir + "/settings.json");
    if (options.headless)
        engine::AudioEngine::getInstance()->useSilentBackend();
    else
        engine::SdlMixerAudioBackend::playThrough(*engine::AudioEngine::getInstance());
    if (options.headless || options.epoch)
        engine::Clock::followSimulatedTime(options.epoch.value_or(kHeadlessEpoch));

    std::string serverUrl = options.serverUrl.value_or(ROVIX_SERVER_URL);
    if (serverUrl.empty() &&
        run.embedded.start(run.dataDir + "/server.db", resources + "/server/catalog.json"))
        serverUrl = run.embedded.baseUrl();
    run.serverUrl = withTrailingSlash(serverUrl);
    Request::setServerUrl(run.serverUrl);
    return true;
}

// The offscreen view of a headless run or the window, with what the desktop does for the game in it.
bool makeView(const DesktopOptions& options, ProgramRun& run) {
    const FrameSize size = options.windowed.value_or(FrameSize{});
    if (options.headless) {
        run.offscreen = std::make_unique<engine::OffscreenView>(size.width, size.height);
        run.actions = std::make_unique<LoggedDesktopActions>();
    } else {
        engine::SdlWindowView::Options windowOptions;
        windowOptions.width = size.width;
        windowOptions.height = size.height;
        windowOptions.fullscreen = options.fullscreen;
        run.window = engine::SdlWindowView::create(windowOptions);
        if (!run.window) {
            std::cerr << "rovix: no window could be opened; --headless runs without a display\n";
            return false;
        }
        run.actions = std::make_unique<WindowDesktopActions>(*run.window);
    }
    engine::View& view = run.offscreen ? static_cast<engine::View&>(*run.offscreen) : *run.window;
    run.directorView = std::make_unique<ViewWithoutInput>(view);
    engine::Director::getInstance()->setOpenGLView(run.directorView.get());
    return true;
}

// The host, then the game launched and played until the session ends. The run's exit status.
int play(const DesktopOptions& options, SessionPlan plan, ProgramRun& run) {
    DesktopHostSettings hostSettings;
    hostSettings.serverUrl = run.serverUrl;
    hostSettings.languageTag =
        options.language.empty() ? languageTagFromEnvironment(environment) : options.language;
    hostSettings.playerName = playerName();
    hostSettings.storeUrl = ROVIX_STORE_URL;
    hostSettings.packageId = ROVIX_PACKAGE_ID;
    run.hostFile = std::make_unique<HostStateFile>(run.dataDir + "/host.json");
    run.host = std::make_unique<DesktopHost>(hostSettings, *run.hostFile, *run.actions);
    setHost(run.host.get());

    run.app = std::make_unique<GameApp>();
    if (options.seed || options.headless)
        run.app->setRandomSeed(options.seed.value_or(kHeadlessSeed));
    engine::SdlWindowView* window = run.window.get();
    InputRouter input(*run.app, window ? std::function<void()>([window] { window->toggleFullscreen(); })
                                       : std::function<void()>());
    if (!run.app->applicationDidFinishLaunching())
        return 1;
    Session session(std::move(plan), *run.directorView, input, *run.host, g_stopRequested);
    return run.offscreen ? session.runHeadless(*run.offscreen) : session.runWindowed(*run.window);
}

} // namespace

int runProgram(int argc, char** argv) {
    Invocation invocation;
    if (const std::optional<int> status = parse(argc, argv, invocation))
        return *status;
    ProgramRun run;
    if (!prepare(invocation.options, run) || !makeView(invocation.options, run))
        return 1;
    return play(invocation.options, std::move(invocation.plan), run);
}

} // namespace rovix::desktop
