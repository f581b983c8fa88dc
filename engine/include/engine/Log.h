#pragma once

namespace engine {

// Writes one printf-style line to stderr, prefixed with "rovix: ". A trailing newline is added when the
// message has none. Safe to call from any thread: each line is written with a single call.
void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

} // namespace engine
