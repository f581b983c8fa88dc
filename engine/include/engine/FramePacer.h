#pragma once

#include "engine/FrameStep.h"

#include <chrono>

namespace engine {

// Paces frames of kFrameSeconds to real time, one frame at a time: a loop that owns its thread sleeps until
// the time frameDone() returns; a host that calls back at its own rate (a display's refresh) steps while
// isDue(). Frames keep to a grid of kFrameSeconds: after a slow frame the next ones come back to back until
// they are on time again, as long as they are at most `maxLag` behind; further behind, the grid starts afresh
// from now instead of making up for the whole delay in a burst. A `maxLag` of zero never makes up for
// anything.
class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kFrame =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrameSeconds));

    FramePacer(Clock::duration maxLag, Clock::time_point start) : _maxLag(maxLag), _next(start) {}

    bool isDue(Clock::time_point now) const { return now >= _next; }
    // Counts the frame that just ended at `now`; returns when the next one is due.
    Clock::time_point frameDone(Clock::time_point now);
    // The next frame is due at `now` (the loop stood still, as while the game is in the background).
    void restart(Clock::time_point now) { _next = now; }

private:
    Clock::duration _maxLag;
    Clock::time_point _next;
};

} // namespace engine
