#pragma once

#include <httplib.h>
#include <string>

namespace rovix::server {

// The one log line of each request: method, path (of a route: an unknown one is left out), status, time
// taken, and what the endpoint noted (a message id and its result, a refusal's reason). Endpoints never note
// tokens, documents or names.
class RequestLog {
public:
    // Called when a request's first byte is read, on the worker that serves it.
    static void begin();
    // What the endpoint serving this worker's request wants in its line.
    static void note(const std::string& text);
    // routed: whether a route serves the request's path.
    static std::string line(const httplib::Request& request, const httplib::Response& response, bool routed);
};

} // namespace rovix::server
