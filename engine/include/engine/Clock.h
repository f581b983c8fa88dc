#pragma once

#include <ctime>

namespace engine {

// The game's source of wall-clock time. Real by default; a headless run can make it follow the Director's
// simulated seconds from a chosen epoch, so the same script gives the same times on every run.
// Safe to read from any thread.
class Clock {
public:
    // Whole seconds since the Unix epoch.
    static std::time_t now();
    // now() as local time in the process's time zone.
    static std::tm localTime();

    // From now on, now() = epochSeconds + whole seconds the Director has stepped.
    static void followSimulatedTime(std::time_t epochSeconds);
    static void useRealTime();
    static bool isFollowingSimulatedTime();
};

} // namespace engine
