/*
 * Runs the whole game in the test process, against an offscreen view, a silent audio backend,
 * simulated time and, if asked for, a real test server. The constructor prepares the engine's
 * singletons and the host before it creates the app; launch() then starts it, and the step methods
 * advance it frame by frame. Input is queued first and takes effect in the frame stepped after it.
 * Much of the state is global, so the destructor has to undo it before another harness is built.
 */
#include "GameHarness.h"

#include "TestPaths.h"

#include "app/GameApp.h"
#include "app/HostBridge.h"
#include "data/BaseData.h"
#include "data/Request.h"
#include "data/User.h"
#include "scene/GameScene.h"

#include "engine/AudioEngine.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/FrameStep.h"
#include "engine/Node.h"
#include "engine/UserDefault.h"
#include "engine/sdl/OffscreenView.h"

#include <filesystem>

namespace rovix::test {

GameHarness::GameHarness(HarnessOptions options) : _options(std::move(options)) {
    // Made first because both the server and the settings file live in it.
    _dataDir = makeTempDir("rovix-game");
    if (_options.withServer)
        _server = std::make_unique<TestServer>(_dataDir, _options.catalogPath, _options.tokenLifetimeSeconds);
    engine::FileUtils::getInstance()->setResourceRoot(resourceDir());
    engine::UserDefault::getInstance()->setFilePath(_dataDir + "/settings.json");
    engine::AudioEngine::getInstance()->useSilentBackend();
    engine::Clock::followSimulatedTime(_options.epoch);
    _host.language = _options.language;
    setHost(&_host);
    // Needs the server to exist already, since its address is known only then; without one the
    // option's address is used.
    Request::setServerUrl(_server ? _server->baseUrl() : _options.serverUrl);
    _view = std::make_unique<engine::OffscreenView>(_options.frameWidth, _options.frameHeight);
    engine::Director::getInstance()->setOpenGLView(_view.get());
    _app = std::make_unique<GameApp>();
    _app->setRandomSeed(_options.seed);
}

// Takes the game down while its view, host and server still exist, then drops those, and removes
// the directory last because the server was given it to work in.
GameHarness::~GameHarness() {
    GameApp::tearDown();
    // These globals outlive the harness, so without the reset the next game in this process would
    // start with the values of this one.
    g_showedSplash = false;
    g_chin = 0;
    _app.reset();
    engine::FileUtils::destroyInstance();
    engine::Clock::useRealTime();
    // The host is a member of this object, so the global pointer would dangle after the
    // destructor.
    setHost(nullptr);
    _view.reset();
    _server.reset();
    std::error_code ignored;
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::filesystem::remove_all(_dataDir, ignored);
}

void GameHarness::launch() {
    _app->applicationDidFinishLaunching();
}

void GameHarness::step(int frames) {
    for (int i = 0; i < frames; ++i)
        engine::stepHeadlessFrame(false);
}

// Calls the Director's main loop directly with one fixed frame each time, past the
// stepHeadlessFrame() that step() uses.
void GameHarness::stepWithoutWaiting(int frames) {
    for (int i = 0; i < frames; ++i)
        engine::Director::getInstance()->mainLoop(engine::kFrameSeconds, false);
}

void GameHarness::stepSeconds(double seconds) {
    step(static_cast<int>(engine::framesIn(seconds)));
}

// Tests `done` before each frame and once more after the last. A condition that already holds
// costs no frame, and one met by the final frame still counts. The limit is game time counted in
// frames, not real time.
bool GameHarness::stepUntil(const std::function<bool()>& done, double maxSeconds) {
    const long frames = engine::framesIn(maxSeconds);
    for (long i = 0; i < frames; ++i) {
        if (done())
            return true;
        step(1);
    }
    return done();
}

void GameHarness::launchToTitle() {
    launch();
    stepUntil(
        [] {
            // The globals are checked first because the condition is also evaluated before the
            // first frame. The result of the wait is dropped, so a test that depends on the title
            // should check uiStatus().
            return g_baseData && g_baseData->isAllResponsed() && g_gameScene &&
                   g_gameScene->getUiStatus() == UI_STATUS_TITLE && g_gameScene->getLoadingCount() == 0;
        },
        10);
}

// Needs a harness built with `withServer`, as the account comes from that server. The host's
// fields are filled in before hostSignIn() tells the game. The returned account keeps the first
// token; a renewal changes only the host's.
DeviceAccount GameHarness::signIn(const std::string& name, const std::string& deviceId) {
    DeviceAccount account = _server->registerDevice(deviceId, name);
    _host.token = account.token;
    // As the desktop host does when the server refuses its token: the same device signs in again.
    _host.renewToken = [this, deviceId, name] {
        // A failed registration becomes false here, so the exception does not pass through the
        // game code that asked for the renewal.
        try {
            _host.token = _server->registerDevice(deviceId, name).token;
            return true;
        } catch (const std::runtime_error&) {
            return false;
        }
    };
    _host.signedIn = true;
    _host.lastLogin = true;
    hostSignIn(account.playerId.c_str(), account.playerName.c_str());
    stepUntil([] { return g_user && g_user->isLoadedGameData() && g_gameScene->getLoadingCount() == 0; }, 10);
    return account;
}

GameScene* GameHarness::scene() const {
    return g_gameScene;
}

// Gives -1 while there is no scene, as before launch; popupStatus() does the same.
int GameHarness::uiStatus() const {
    return g_gameScene ? g_gameScene->getUiStatus() : -1;
}

int GameHarness::popupStatus() const {
    return g_gameScene ? g_gameScene->getPopupStatus() : -1;
}

const std::vector<engine::AudioCall>& GameHarness::audioCalls() const {
    // Static because the method returns a reference, which must stay valid after the call when
    // there is no silent backend.
    static const std::vector<engine::AudioCall> none;
    engine::SilentAudioBackend* silent = engine::AudioEngine::getInstance()->getSilentBackend();
    return silent ? silent->calls() : none;
}

double GameHarness::seconds() const {
    return engine::Director::getInstance()->getElapsedSeconds();
}

void GameHarness::moveClock(long seconds) {
    // Moves add up because the epoch itself is changed: two calls with 60 put it 120 seconds
    // ahead.
    _options.epoch += seconds;
    engine::Clock::followSimulatedTime(_options.epoch);
}

void GameHarness::touch(engine::InputEvent::Type type, engine::Vec2 point) {
    engine::InputEvent event;
    event.type = type;
    event.location = point;
    stepWithInput({event});
}

// Takes two frames, the press in one and the release in the next, whereas tapEvents() puts both
// into a single frame.
void GameHarness::tap(engine::Vec2 point) {
    touch(engine::InputEvent::Type::TouchBegan, point);
    touch(engine::InputEvent::Type::TouchEnded, point);
}

void GameHarness::pressKey(engine::KeyCode key) {
    stepWithInput(keyEvents(key));
}

// The events share one frame, in the order given. A `_route`, when set, receives them instead of
// the Director; an empty list still steps a frame.
void GameHarness::stepWithInput(const std::vector<engine::InputEvent>& events) {
    for (const engine::InputEvent& event : events) {
        if (_route)
            _route(event);
        else
            engine::Director::getInstance()->queueEvent(event);
    }
    step(1);
}

namespace {

// A press and its release in the same frame.
std::vector<engine::InputEvent> pressAndRelease(engine::InputEvent event, engine::InputEvent::Type press,
                                                engine::InputEvent::Type release) {
    event.type = press;
    // The list holds a copy, so changing the type afterwards turns only `event` into the release.
    std::vector<engine::InputEvent> events{event};
    event.type = release;
    events.push_back(event);
    return events;
}

} // namespace

std::vector<engine::InputEvent> tapEvents(engine::Vec2 point) {
    engine::InputEvent event;
    event.location = point;
    return pressAndRelease(event, engine::InputEvent::Type::TouchBegan, engine::InputEvent::Type::TouchEnded);
}

std::vector<engine::InputEvent> keyEvents(engine::KeyCode key) {
    engine::InputEvent event;
    event.key = key;
    return pressAndRelease(event, engine::InputEvent::Type::KeyPressed,
                           engine::InputEvent::Type::KeyReleased);
}

// Joins the lists in order without interleaving them: two taps give press, release, press,
// release, all for one frame when passed to stepWithInput().
std::vector<engine::InputEvent> together(std::initializer_list<std::vector<engine::InputEvent>> presses) {
    std::vector<engine::InputEvent> events;
    for (const std::vector<engine::InputEvent>& press : presses)
        events.insert(events.end(), press.begin(), press.end());
    return events;
}

// Half the content size is a point in the node's own space: 200 × 100 gives (100, 50), which is
// then converted to the world coordinates.
engine::Vec2 GameHarness::centreOf(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace({size.width / 2, size.height / 2});
}

} // namespace rovix::test
