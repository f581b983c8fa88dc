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
#include "engine/OffscreenView.h"
#include "engine/SdlWindowView.h"
#include "engine/UserDefault.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#ifndef ROVIX_VERSION
#define ROVIX_VERSION "unknown"
#endif
#ifndef ROVIX_SERVER_URL
#define ROVIX_SERVER_URL ""
#endif
#ifndef ROVIX_STORE_URL
#define ROVIX_STORE_URL ""
#endif
#ifndef ROVIX_PACKAGE_ID
#define ROVIX_PACKAGE_ID ""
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

// Everything the game's globals and the engine's singletons hold, given back in an order where nothing
// outlives what it uses.
void takeDownGame(DesktopHost& host) {
    host.discardRequests();
    GameApp::tearDown();
    engine::FileUtils::destroyInstance();
    engine::Clock::useRealTime();
    setHost(nullptr);
}

int usageError(const std::string& error) {
    std::cerr << "rovix: " << error << "\n\n" << usageText();
    return 2;
}

} // namespace

int runProgram(int argc, char** argv) {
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

    SessionPlan plan;
    plan.autoplay = options.autoplay;
    plan.dumpPath = options.dumpPath;
    plan.recordPath = options.recordPath;
    plan.seconds = options.seconds;
    if (!options.scriptPath.empty()) {
        std::string error;
        plan.script = Script::load(options.scriptPath, error);
        if (!plan.script) {
            std::cerr << "rovix: " << error << "\n";
            return 2;
        }
    }

    const std::string dataDir =
        options.dataDir.empty() ? DataDirectory::defaultPath(environment) : options.dataDir;
    std::string error;
    if (!DataDirectory::ensure(dataDir, error)) {
        std::cerr << "rovix: data directory: " << error << "\n";
        return 1;
    }
    const std::string resources = ResourceLocator::find(ResourceLocator::executablePath());
    if (resources.empty())
        engine::log("no resource tree found (set ROVIX_RESOURCES); the watch will show no pictures");
    stopOnSignals();

    engine::FileUtils::getInstance()->setResourceRoot(resources);
    engine::UserDefault::getInstance()->setFilePath(dataDir + "/settings.json");
    if (options.headless)
        engine::AudioEngine::getInstance()->useSilentBackend();
    else
        engine::AudioEngine::getInstance()->useSdlMixerBackend();
    if (options.headless || options.epoch)
        engine::Clock::followSimulatedTime(options.epoch.value_or(kHeadlessEpoch));

    EmbeddedServer embedded;
    std::string serverUrl = options.serverUrl.value_or(ROVIX_SERVER_URL);
    if (serverUrl.empty() && embedded.start(dataDir + "/server.db", resources + "/server/catalog.json"))
        serverUrl = embedded.baseUrl();
    serverUrl = withTrailingSlash(serverUrl);
    Request::setServerUrl(serverUrl);

    // The game and its host end before the server: a connection still open to it would hold up the
    // server's stop until the connection's keep-alive time runs out.
    int status = 1;
    {
        const FrameSize size = options.windowed.value_or(FrameSize{});
        std::unique_ptr<engine::OffscreenView> offscreen;
        std::unique_ptr<engine::SdlWindowView> window;
        std::unique_ptr<DesktopActions> actions;
        if (options.headless) {
            offscreen = std::make_unique<engine::OffscreenView>(size.width, size.height);
            actions = std::make_unique<LoggedDesktopActions>();
        } else {
            engine::SdlWindowView::Options windowOptions;
            windowOptions.width = size.width;
            windowOptions.height = size.height;
            windowOptions.fullscreen = options.fullscreen;
            window = engine::SdlWindowView::create(windowOptions);
            if (!window) {
                std::cerr << "rovix: no window could be opened; --headless runs without a display\n";
                engine::AudioEngine::destroyInstance();
                engine::UserDefault::destroyInstance();
                engine::FileUtils::destroyInstance();
                return 1;
            }
            actions = std::make_unique<WindowDesktopActions>(*window);
        }
        engine::View& view = offscreen ? static_cast<engine::View&>(*offscreen) : *window;
        ViewWithoutInput directorView(view);
        engine::Director::getInstance()->setOpenGLView(&directorView);

        DesktopHostSettings hostSettings;
        hostSettings.serverUrl = serverUrl;
        hostSettings.languageTag =
            options.language.empty() ? languageTagFromEnvironment(environment) : options.language;
        hostSettings.playerName = playerName();
        hostSettings.storeUrl = ROVIX_STORE_URL;
        hostSettings.packageId = ROVIX_PACKAGE_ID;
        HostStateFile hostFile(dataDir + "/host.json");
        DesktopHost host(hostSettings, hostFile, *actions);
        setHost(&host);

        {
            GameApp app;
            if (options.seed || options.headless)
                app.setRandomSeed(options.seed.value_or(kHeadlessSeed));
            InputRouter input(app, window ? std::function<void()>([&window] { window->toggleFullscreen(); })
                                          : std::function<void()>());
            if (app.applicationDidFinishLaunching()) {
                Session session(std::move(plan), directorView, input, host, g_stopRequested);
                status = offscreen ? session.runHeadless(*offscreen) : session.runWindowed(*window);
            }
            takeDownGame(host);
        }
    }
    embedded.stop();
    return status;
}

} // namespace rovix::desktop
