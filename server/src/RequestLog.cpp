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

std::string RequestLog::line(const httplib::Request& request, const httplib::Response& response,
                             bool routed) {
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - startTime).count();
    char timing[32];
    std::snprintf(timing, sizeof timing, "%.2fms", ms);
    // A path no route serves is whatever the client sent, a token pasted into it as well: it stays out.
    const std::string path = routed ? printable(request.path) : "(unknown path)";
    // So is a method of none of the routes' kinds: it may be any bytes a client sent.
    const bool knownMethod = request.method == "GET" || request.method == "POST" || request.method == "HEAD";
    std::string text = (knownMethod ? request.method : std::string("(unknown method)")) + " " + path + " " +
                       std::to_string(response.status) + " " + timing;
    if (!requestNote.empty())
        text += " " + requestNote;
    requestNote.clear();
    return text;
}

} // namespace rovix::server
