#pragma once

#include <chrono>
#include <optional>

namespace rovix::server {

// When the request a worker serves must be answered by. Set before routing; the storage bounds its waits by
// it (a connection from the pool, the writer's queue, a lock, each statement), and a write that would start
// past it is not made, so nothing is stored after the client has given up waiting.
class RequestDeadline {
public:
    using Clock = std::chrono::steady_clock;

    // Called before routing, on the worker that serves the request.
    static void begin(Clock::duration allowed);
    // This worker's deadline; Clock::time_point::max() on a thread that serves no request (a test or a
    // benchmark calling the storage itself), which waits as long as the storage's own bounds allow.
    static Clock::time_point current();
    // Whole milliseconds left before the deadline, at least 0; nothing without a deadline.
    static std::optional<std::chrono::milliseconds> left(Clock::time_point deadline);
};

} // namespace rovix::server
