// What the game costs in a real window of 1280 x 720 on a private X server, with SDL's software renderer and
// with the default one (whatever the program picks when nothing is asked for): 30 s of the idle title and
// 30 s of an autoplay race at top speed. Figures: CPU time of the game's process (utime + stime of
// /proc/PID/stat, all its threads) as a percentage of one core, frames presented per second (the state
// dump's presentedFrames) and CPU time per presented frame.
//
// The program runs a script that dumps its state every simulated second; the bench reads the process's CPU
// time the moment each dump appears, so a figure spans the real time between two dumps.
//
//   rovix_bench_window [seconds]   (default 30) prints one line per renderer and scene; exits 1 when a goal
//                                  is missed: idle <= 2 %, race <= 5 % with the software renderer, the
//                                  default renderer no more than the software one (+ 0.5 % for the clock's
//                                  grain)
#include "PrivateXServer.h"
#include "RovixProcess.h"
#include "TestPaths.h"

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

constexpr double kIdleGoal = 2.0;
constexpr double kRaceGoal = 5.0;
// The kernel counts CPU time in ticks of 10 ms: over 30 s that is a grain of about 0.03 % per tick, and two
// runs of the same program differ by a few.
constexpr double kSameRendererSlack = 0.5;
constexpr int kTopSpeed = 200;
constexpr int kIdleStart = 5;          // simulated second: the title is up and settled
constexpr int kLongestToTopSpeed = 80; // simulated seconds the autoplay may take to reach top speed

struct Sample {
    int second = 0;
    double wall = 0; // seconds since the program started
    double cpu = 0;  // seconds of CPU time
    Json state;
};

struct Figure {
    bool measured = false;
    std::string why;
    double cpuPercent = 0;
    double presentedPerSecond = 0;
    double cpuPerFrameMs = 0;
};

// utime + stime of a process, in seconds; nullopt once it is gone.
std::optional<double> cpuSeconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    for (int i = 3; i < 14; ++i)
        fields >> field;
    long utime = 0, stime = 0;
    if (!(fields >> utime >> stime))
        return std::nullopt;
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Runs the game with this environment (and --autoplay for the race) and measures `seconds` from the first
// dump `startAt` accepts.
Figure measure(const std::map<std::string, std::string>& environment, bool race, int seconds,
               std::string& log) {
    Figure figure;
    const std::string dir = rovix::test::makeTempDir("rovix-bench-window");
    const int last = (race ? kLongestToTopSpeed : kIdleStart) + seconds + 2;
    {
        std::ofstream script(dir + "/window.txt");
        for (int second = 1; second <= last; ++second)
            script << "at " << second << " dump dump-" << second << ".json\n";
        script << "at " << last + 1 << " quit\n";
    }
    std::vector<std::string> arguments = {"--windowed", "1280x720", "--data-dir", "data",     "--seed",
                                          "1",          "--epoch",  "1767258000", "--script", "window.txt"};
    if (race)
        arguments.push_back("--autoplay");
    rovix::test::RovixProcess rovix;
    const Clock::time_point launched = Clock::now();
    if (!rovix.start(arguments, dir, environment)) {
        figure.why = "rovix did not start";
        return figure;
    }
    std::vector<Sample> samples;
    const auto deadline = launched + std::chrono::seconds(last * 3 + 30);
    std::optional<Sample> first;
    while (Clock::now() < deadline) {
        const int next = samples.empty() ? 1 : samples.back().second + 1;
        const std::string file = dir + "/dump-" + std::to_string(next) + ".json";
        if (!fs::exists(file)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        const std::optional<double> cpu = cpuSeconds(rovix.pid());
        Sample sample;
        sample.second = next;
        sample.wall = std::chrono::duration<double>(Clock::now() - launched).count();
        sample.cpu = cpu.value_or(0);
        sample.state = Json::parse(rovix::test::readFile(file), nullptr, false);
        samples.push_back(sample);
        const bool ready =
            race ? sample.state.contains("run") && sample.state["run"].value("speed", 0.0) >= kTopSpeed
                 : next >= kIdleStart;
        if (!first && ready)
            first = sample;
        if (first && next >= first->second + seconds) {
            const double wall = sample.wall - first->wall;
            const double cpuTime = sample.cpu - first->cpu;
            const long frames =
                sample.state.value("presentedFrames", 0L) - first->state.value("presentedFrames", 0L);
            figure.measured = cpu.has_value() && wall > 0;
            figure.cpuPercent = 100 * cpuTime / wall;
            figure.presentedPerSecond = static_cast<double>(frames) / wall;
            figure.cpuPerFrameMs = frames > 0 ? 1000 * cpuTime / static_cast<double>(frames) : 0;
            if (race && sample.state.value("uiStatus", -1) != first->state.value("uiStatus", -1))
                figure.why = "the race ended while measured";
            break;
        }
        if (next >= last)
            break;
    }
    if (!figure.measured && figure.why.empty())
        figure.why = first  ? "the game stopped writing its state"
                     : race ? "no race at top speed"
                            : "no title";
    rovix.interrupt();
    const rovix::test::RovixResult result = rovix.wait(std::chrono::seconds(20));
    log = result.err;
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return figure;
}

} // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    if (seconds <= 0) {
        std::fprintf(stderr, "usage: rovix_bench_window [seconds]\n");
        return 2;
    }
    rovix::test::PrivateXServer server;
    if (!server.start("1280x720x24")) {
        std::fprintf(stderr, "window: no X server: %s\n", server.error().c_str());
        return 2;
    }
    struct Renderer {
        const char* name;
        std::map<std::string, std::string> environment;
    };
    const std::vector<Renderer> renderers = {
        {"software", {{"SDL_RENDER_DRIVER", "software"}, {"SDL_AUDIODRIVER", "dummy"}}},
        {"default", {{"SDL_RENDER_DRIVER", ""}, {"SDL_AUDIODRIVER", "dummy"}}},
    };
    bool ok = true;
    std::map<std::string, double> softwareCpu;
    for (const Renderer& renderer : renderers) {
        for (const bool race : {false, true}) {
            const char* scene = race ? "race at top speed" : "idle title";
            std::string log;
            const Figure figure = measure(renderer.environment, race, seconds, log);
            if (!figure.measured || !figure.why.empty()) {
                std::printf("window %s %s: not measured: %s\n", renderer.name, scene, figure.why.c_str());
                std::fprintf(stderr, "%s", log.c_str());
                ok = false;
                continue;
            }
            double goal = race ? kRaceGoal : kIdleGoal;
            std::string goalText = "<= " + std::to_string(static_cast<int>(goal)) + " %";
            if (std::string(renderer.name) == "default") {
                goal = softwareCpu[scene] + kSameRendererSlack;
                goalText = "<= software's";
            } else {
                softwareCpu[scene] = figure.cpuPercent;
            }
            const bool met = figure.cpuPercent <= goal;
            ok = ok && met;
            // The renderer the program chose, as it logged it.
            std::string chose;
            const size_t at = log.find("window: drawing with ");
            if (at != std::string::npos)
                chose = log.substr(at + 21, log.find('\n', at) - at - 21);
            std::printf(
                "window %s %s: %.1f %% of one core (goal %s, %s), %.1f frames presented per s, %.2f ms "
                "CPU per presented frame%s%s\n",
                renderer.name, scene, figure.cpuPercent, goalText.c_str(), met ? "met" : "MISSED",
                figure.presentedPerSecond, figure.cpuPerFrameMs, chose.empty() ? "" : "; drew with ",
                chose.c_str());
            std::fflush(stdout);
        }
    }
    return ok ? 0 : 1;
}
