/*
 * Moves the deadline on by kFrame, or to now when too late.
 */
#include "engine/FramePacer.h"

namespace engine {

FramePacer::Clock::time_point FramePacer::frameDone(Clock::time_point now) {
    _next += kFrame;
    if (now > _next + _maxLag)
        _next = now;
    return _next;
}

} // namespace engine
