#pragma once

#include <chrono>
#include <cmath>

namespace engine {

// The fixed frame step of runs that do not follow a clock (headless runs, scripts, the game's tests) and the
// pace of a window's frames.
constexpr int kFramesPerSecond = 60;
constexpr float kFrameSeconds = 1.0f / kFramesPerSecond;

// The number of frames after which `seconds` have passed: the first frame that reaches that time. A small
// allowance keeps a time written in decimals on its frame (3.5 s is frame 210, not 211 after rounding).
inline long framesIn(double seconds) {
    return static_cast<long>(std::ceil(seconds * kFramesPerSecond - 1e-6));
}

// How long a frame on simulated time waits, in real time, for an HTTP answer in flight.
constexpr std::chrono::milliseconds kAnswerWait(50);

// One frame on simulated time (headless runs, scripts, the game's tests): while an HTTP request is in flight
// it first waits up to kAnswerWait of real time for the answer, so that a run stepping as fast as the machine
// allows does not race hundreds of frames past a server that answers at once; then the Director steps
// kFrameSeconds, drawing when `draw` says so (see Director::mainLoop).
void stepHeadlessFrame(bool draw);

} // namespace engine
