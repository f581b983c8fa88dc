#pragma once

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

} // namespace engine
