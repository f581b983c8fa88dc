// How fast a run simulates: the play screen at 200 km/h, headless, no frame drawn, the autoplay steering
// through the watch keys after every traffic tick. Goal: at least 5,000 simulated seconds per wall second
// on one core over ten simulated minutes (2,000 is the floor).
//
// The settings store is kept in memory, so the figure is the game's own cost. The battery panel stores its
// two keys every second and the store writes each change to disk with an fsync, so a run with the store on
// disk (as `rovix --headless` has it) is also measured and shown beside it.
//
//   rovix_bench_run                          three runs of ten simulated minutes each way; best and median
//   rovix_bench_run --callgrind --frames=N   one run brought to speed, then N frames with callgrind's
//                                            instrumentation on around them only (used by callgrind.sh)
#include "Autoplay.h"
#include "GameHarness.h"
#include "InputRouter.h"

#include "app/GameApp.h"
#include "run/Config.h"
#include "run/UI_PlayScreen.h"
#include "scene/GameScene.h"
#include "watch/UI_Watch.h"

#include "engine/Director.h"
#include "engine/FrameStep.h"
#include "engine/Log.h"
#include "engine/UserDefault.h"

#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr long kFramesPerMinute = 60 * engine::kFramesPerSecond;
constexpr long kMeasuredFrames = 10 * kFramesPerMinute;
constexpr int kRepetitions = 3;

struct RunResult {
    double wallSeconds = 0;
    float distance = 0;
    long ticks = 0;
    double averageCars = 0;
    bool crashed = false;
};

// A run on the play screen at top speed: the watch on the title, then the start of a run with the speed
// already at 200 km/h, so the speed steps end at once and every tick runs at the shortest interval.
class BenchRun {
public:
    explicit BenchRun(bool storeOnDisk) {
        rovix::test::HarnessOptions options;
        options.withServer = false; // the run itself asks nothing of the server
        _harness = std::make_unique<rovix::test::GameHarness>(options);
        if (!storeOnDisk)
            engine::UserDefault::getInstance()->setFilePath("");
        _harness->launchToTitle();
        _input = std::make_unique<rovix::desktop::InputRouter>(_harness->app(), nullptr);
        _autoplay = std::make_unique<rovix::desktop::Autoplay>(*_input);
        UI_Watch* watch = g_gameScene->getUiWatch();
        g_config->setCurrentSpeed(UI_PlayScreen::kTopSpeed);
        watch->startGame(watch);
        _play = watch->getUiPlayScreen();
        step(engine::framesIn(UI_PlayScreen::kStartSeconds) + 1);
    }

    void step(long frames) {
        engine::Director* director = engine::Director::getInstance();
        for (long i = 0; i < frames; ++i) {
            _autoplay->beforeFrame(_frames++);
            director->mainLoop(engine::kFrameSeconds, false);
            _carFrames += crashed() ? 0 : _play->getCars().size();
            ++_countedFrames;
        }
    }

    // Cars on the road, on average over the frames stepped since the last call.
    double averageCars() {
        const double average =
            _countedFrames ? static_cast<double>(_carFrames) / static_cast<double>(_countedFrames) : 0;
        _carFrames = 0;
        _countedFrames = 0;
        return average;
    }

    RunResult measure(long frames) {
        const long ticksBefore = _play->getTrafficTicks();
        averageCars();
        const auto start = std::chrono::steady_clock::now();
        step(frames);
        const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
        RunResult result;
        result.wallSeconds = wall.count();
        result.crashed = crashed();
        if (!result.crashed) {
            result.distance = g_config->getDistance();
            result.ticks = _play->getTrafficTicks() - ticksBefore;
        }
        result.averageCars = averageCars();
        return result;
    }

    // The play screen goes when a crash ends the run.
    bool crashed() const {
        return !g_gameScene || g_gameScene->getUiWatch()->getUiPlayScreen() != _play ||
               g_gameScene->getUiStatus() != UI_STATUS_PLAY;
    }

    UI_PlayScreen* play() const { return _play; }

private:
    std::unique_ptr<rovix::test::GameHarness> _harness;
    std::unique_ptr<rovix::desktop::InputRouter> _input;
    std::unique_ptr<rovix::desktop::Autoplay> _autoplay;
    UI_PlayScreen* _play = nullptr;
    long _frames = 0;
    size_t _carFrames = 0;
    long _countedFrames = 0;
};

// Returns false when the bot crashed.
bool runTimed(bool storeOnDisk) {
    std::printf("settings store %s:\n", storeOnDisk ? "on disk" : "in memory");
    std::vector<double> rates;
    bool crashed = false;
    for (int i = 0; i < kRepetitions; ++i) {
        BenchRun run(storeOnDisk);
        const RunResult result = run.measure(kMeasuredFrames);
        const double simulated = static_cast<double>(kMeasuredFrames) / engine::kFramesPerSecond;
        rates.push_back(simulated / result.wallSeconds);
        crashed = crashed || result.crashed;
        std::printf(
            "  run %d: %.0f simulated s in %.3f wall s = %.0f sim-s/wall-s; %ld ticks, %.2f km, %.1f cars on "
            "average%s\n",
            i + 1, simulated, result.wallSeconds, rates.back(), result.ticks,
            static_cast<double>(result.distance), result.averageCars,
            result.crashed ? ", CRASHED (the bot failed)" : "");
    }
    std::sort(rates.begin(), rates.end());
    std::printf("  simulated seconds per wall second, 10 minutes at 200 km/h: best %.0f, median %.0f "
                "(goal >= 5000, floor 2000)\n",
                rates.back(), rates[rates.size() / 2]);
    return !crashed;
}

int runUnderCallgrind(long frames) {
    BenchRun run(false);
    // Ten seconds at speed fill the road before the counted frames.
    run.step(engine::framesIn(10));
    run.averageCars();
    CALLGRIND_START_INSTRUMENTATION;
    run.step(frames);
    CALLGRIND_STOP_INSTRUMENTATION;
    std::printf("cars on the road: %.1f on average over the counted frames%s\n", run.averageCars(),
                run.crashed() ? " (the run crashed)" : "");
    return run.crashed() ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    // The generated pictures of this build, unless ROVIX_RESOURCES names others.
    setenv("ROVIX_RESOURCES", ROVIX_BENCH_RESOURCES, 0);
    bool callgrind = false;
    long frames = 600;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--callgrind") == 0)
            callgrind = true;
        else if (std::strncmp(argv[i], "--frames=", 9) == 0)
            frames = std::max(1L, std::atol(argv[i] + 9));
    }
    if (callgrind)
        return runUnderCallgrind(frames);
    const bool inMemory = runTimed(false);
    const bool onDisk = runTimed(true);
    return inMemory && onDisk ? 0 : 1;
}
