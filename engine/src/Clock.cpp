/*
 * Gives the time of day either from the system or, while simulated time is followed, from a set
 * epoch plus the Director's elapsed seconds.
 */
#include "engine/Clock.h"

#include "engine/Director.h"

#include <atomic>
#include <cmath>

namespace engine {

namespace {

std::atomic<bool> followingSimulatedTime{false};
std::atomic<std::time_t> simulatedEpoch{0};

} // namespace

std::time_t Clock::now() {
    if (!followingSimulatedTime.load())
        return std::time(nullptr);
    const double elapsed = Director::getInstance()->getElapsedSeconds();
    // Frames of 1/60 s add up to a hair under whole seconds; the margin keeps second boundaries exact.
    constexpr double kRoundingMarginSeconds = 1e-6;
    // With an elapsed time of 59.9999999 s the margin lifts the sum past 60 before it is rounded
    // down.
    return simulatedEpoch.load() + static_cast<std::time_t>(std::floor(elapsed + kRoundingMarginSeconds));
}

std::tm Clock::localTime() {
    const std::time_t seconds = now();
    std::tm local{};
    localtime_r(&seconds, &local);
    return local;
}

void Clock::followSimulatedTime(std::time_t epochSeconds) {
    // The epoch is stored before the flag, so a thread that sees the flag set also sees this
    // epoch.
    simulatedEpoch.store(epochSeconds);
    followingSimulatedTime.store(true);
}

void Clock::useRealTime() {
    followingSimulatedTime.store(false);
}

bool Clock::isFollowingSimulatedTime() {
    return followingSimulatedTime.load();
}

} // namespace engine
