/*
 * Passes each line to the sink, or to standard error without one, under a lock.
 */
#include "Logger.h"

#include <cstdio>
#include <mutex>

namespace rovix::server {

Logger::Logger(Sink sink) : _sink(std::move(sink)) {}

void Logger::line(const std::string& text) const {
    // Static, so all Logger objects share it; a sink must not log in turn, as it would lock this
    // twice.
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    if (_sink) {
        _sink(text);
        return;
    }
    std::fprintf(stderr, "rovix-server: %s\n", text.c_str());
}

} // namespace rovix::server
