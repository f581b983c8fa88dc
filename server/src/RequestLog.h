#pragma once

#include <httplib.h>
#include <string>

namespace rovix::server {

// The one log line of each request: method, path (of a route: an unknown one is left out), status, time
// taken, and what the endpoint noted (a message id and its result, a refusal's reason). Endpoints never note
// tokens, documents or names.
class RequestLog {
public:
    // Called before routing, on the worker that serves the request.
    static void begin();
    // What the endpoint serving this worker's request wants in its line.
    static void note(const std::string& text);
    static std::string line(const httplib::Request& request, const httplib::Response& response);
};

} // namespace rovix::server
