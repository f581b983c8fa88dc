#include "RequestDeadline.h"

namespace rovix::server {

namespace {

// The worker thread serves one request at a time, so its request's deadline lives with the thread.
thread_local RequestDeadline::Clock::time_point deadline = RequestDeadline::Clock::time_point::max();

} // namespace

void RequestDeadline::begin(Clock::duration allowed) {
    deadline = Clock::now() + allowed;
}

RequestDeadline::Clock::time_point RequestDeadline::current() {
    return deadline;
}

std::optional<std::chrono::milliseconds> RequestDeadline::left(Clock::time_point deadline) {
    if (deadline == Clock::time_point::max())
        return std::nullopt;
    const auto now = Clock::now();
    if (now >= deadline)
        return std::chrono::milliseconds(0);
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
}

} // namespace rovix::server
