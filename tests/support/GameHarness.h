#pragma once

#include "TestHost.h"
#include "TestServer.h"

#include "engine/Input.h"
#include "engine/SilentAudioBackend.h"
#include "engine/Types.h"

#include <ctime>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Node;
class OffscreenView;
} // namespace engine

class GameApp;
class GameScene;

namespace rovix::test {

struct HarnessOptions {
    int frameWidth = 1280; // a 16:9 frame: design 1920 × 1080
    int frameHeight = 720;
    long seed = 1;
    // Simulated wall clock at launch: 2026-01-01 09:00:00 UTC.
    std::time_t epoch = 1767258000;
    bool withServer = true;
    // Where requests go when there is no test server (default: a closed loopback port).
    std::string serverUrl = "http://127.0.0.1:9/";
    std::string language = "en";
    // The item catalog the test server serves (default: the server's own).
    std::string catalogPath;
    // How long the test server honours a sign-in's token; 0 for its default.
    long tokenLifetimeSeconds = 0;
};

// Boots the real game on the offscreen view with the test host, a fresh data directory, a fixed seed, the
// silent audio backend and (by default) the real game server on loopback, then steps frames of 1/60 s.
// One harness at a time: the game's globals are process-wide.
class GameHarness {
public:
    explicit GameHarness(HarnessOptions options = {});
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Runs the launch hook; the splash is up afterwards (or the watch on a later root layer).
    void launch();
    // Steps frames; while a server request is in flight each frame first waits up to 50 ms of real time for
    // its answer, so the answers of the loopback server arrive on the next frame.
    void step(int frames = 1);
    void stepSeconds(double seconds);
    // Steps frames without waiting for answers: simulated time runs ahead of any real time-out.
    void stepWithoutWaiting(int frames);
    // Steps until `done` holds, for at most `maxSeconds` of simulated time; false on time-out.
    bool stepUntil(const std::function<bool()>& done, double maxSeconds = 10);
    // Launches and steps past the splash until the title is up and the catalog is in.
    void launchToTitle();
    // Registers a device with the server, gives the host its token and delivers the sign-in callback;
    // then steps until the record is loaded.
    DeviceAccount signIn(const std::string& name = "Tester",
                         const std::string& deviceId = "harness-device-0001");

    GameApp& app() { return *_app; }
    GameScene* scene() const;
    int uiStatus() const;
    int popupStatus() const;
    TestHost& host() { return _host; }
    TestServer* server() { return _server.get(); }
    engine::OffscreenView& view() { return *_view; }
    const std::string& dataDir() const { return _dataDir; }
    const std::vector<engine::AudioCall>& audioCalls() const;
    // Seconds of simulated time stepped since launch.
    double seconds() const;
    // Moves the game's wall clock by `seconds` (back when negative), as a change of the device clock or
    // time spent with the app closed does; simulated time goes on from there.
    void moveClock(long seconds);

    // Input through the real event dispatcher, in design units; each takes one frame.
    void touch(engine::InputEvent::Type type, engine::Vec2 point);
    void tap(engine::Vec2 point);
    void pressKey(engine::KeyCode key);
    // Input that arrives between two frames, as two fingers or two keys that press at once: the events in
    // order, then one frame.
    void stepWithInput(const std::vector<engine::InputEvent>& events);
    // Where the input above goes: the Director's queue by default. A desktop test hands it to the
    // program's input router, so keys press the watch's buttons as they do in the program.
    void routeInputThrough(std::function<void(const engine::InputEvent&)> route) {
        _route = std::move(route);
    }
    // The centre of a node in design units.
    static engine::Vec2 centreOf(const engine::Node* node);

private:
    HarnessOptions _options;
    std::string _dataDir;
    TestHost _host;
    std::unique_ptr<TestServer> _server;
    std::unique_ptr<engine::OffscreenView> _view;
    std::unique_ptr<GameApp> _app;
    std::function<void(const engine::InputEvent&)> _route; // empty: the Director's queue
};

// The events of a touch down and up at one point, and of a key pressed and released.
std::vector<engine::InputEvent> tapEvents(engine::Vec2 point);
std::vector<engine::InputEvent> keyEvents(engine::KeyCode key);
// The events of several presses, one after another.
std::vector<engine::InputEvent> together(std::initializer_list<std::vector<engine::InputEvent>> presses);

} // namespace rovix::test
