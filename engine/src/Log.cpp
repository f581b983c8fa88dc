/*
 * Formats a printf-style message, adds a prefix and a final newline if there is none, and writes
 * it to stderr.
 */
#include "engine/Log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace engine {

void log(const char* fmt, ...) {
    static constexpr char kPrefix[] = "rovix: ";
    va_list args;
    va_start(args, fmt);
    va_list sizing;
    // The measuring pass uses up its argument list, so the second pass needs its own.
    va_copy(sizing, args);
    const int length = std::vsnprintf(nullptr, 0, fmt, sizing);
    va_end(sizing);
    if (length < 0) {
        va_end(args);
        return;
    }
    std::string line(kPrefix);
    const size_t start = line.size();
    // The extra byte holds the terminating zero that vsnprintf writes; it is cut off again below.
    line.resize(start + static_cast<size_t>(length) + 1);
    std::vsnprintf(&line[start], static_cast<size_t>(length) + 1, fmt, args);
    va_end(args);
    line.resize(start + static_cast<size_t>(length));
    if (line.empty() || line.back() != '\n')
        line.push_back('\n');
    // One fwrite per line keeps lines from different threads whole.
    std::fwrite(line.data(), 1, line.size(), stderr);
}

} // namespace engine
