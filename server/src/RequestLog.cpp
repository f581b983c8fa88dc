#include "RequestLog.h"

#include <chrono>
#include <cstdio>

namespace rovix::server {

namespace {

using Clock = std::chrono::steady_clock;

// The worker thread serves one request at a time, so its request's note and start time live with the thread.
thread_local Clock::time_point startTime;
thread_local std::string requestNote;

// Paths come from clients: keep them printable and short in the log.
std::string printable(const std::string& text) {
    constexpr std::size_t kMaxLength = 80;
    std::string out;
    for (const char c : text.substr(0, kMaxLength))
        out += c >= 0x20 && c < 0x7F ? c : '?';
    return text.size() > kMaxLength ? out + "..." : out;
}

} // namespace

void RequestLog::begin() {
    startTime = Clock::now();
    requestNote.clear();
}

void RequestLog::note(const std::string& text) {
    requestNote = text;
}

std::string RequestLog::line(const httplib::Request& request, const httplib::Response& response) {
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - startTime).count();
    char timing[32];
    std::snprintf(timing, sizeof timing, "%.2fms", ms);
    // A path no route serves is whatever the client sent, a token pasted into it as well: it stays out.
    const std::string path = response.status == 404 ? "(unknown path)" : printable(request.path);
    std::string text =
        printable(request.method) + " " + path + " " + std::to_string(response.status) + " " + timing;
    if (!requestNote.empty())
        text += " " + requestNote;
    requestNote.clear();
    return text;
}

} // namespace rovix::server
