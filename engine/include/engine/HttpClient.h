#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace engine {

struct HttpResponse {
    std::string tag;
    // The exchange completed and the server answered with a status of 200..299.
    bool succeeded = false;
    // The HTTP status, or 0 when no answer came.
    long responseCode = 0;
    // The answer's bytes as received (also for a status outside 2xx).
    std::string body;
    // Why the exchange failed: the transfer library's text, or "HTTP status N". Empty on success.
    std::string errorBuffer;
};

// One POST. The body is sent as it is; without a Content-Type header of its own it goes out as
// "application/x-www-form-urlencoded".
struct HttpRequest {
    // http:// or https:// only; redirects are not followed. An https:// server's certificate must chain to
    // an authority of the system's store, or of the PEM file that ROVIX_CA_BUNDLE names when it is set (a
    // private server's own authority).
    std::string url;
    std::string body;
    // Each "Name: value".
    std::vector<std::string> headers;
    // Handed back in the response.
    std::string tag;
    // Longest wait for the connection to open; 0 leaves the transfer library's default (300 s).
    long connectTimeoutSeconds = 10;
    // Longest time the server may stay silent: the exchange fails once fewer than one byte per second
    // arrived over this many seconds, while waiting for the answer or in the middle of it. 0 means no limit.
    long readTimeoutSeconds = 30;
    // Runs on the frame thread, from the Director's frame tasks. May be empty.
    std::function<void(const HttpResponse&)> callback;
};

// Sends requests one after another on a worker thread of its own and delivers each answer on the frame
// thread, through the frame task queue of the Director that was running when the request was sent (an
// answer that arrives after that Director is gone is dropped). A discarded client (discard() or destroyed)
// cancels the transfer in progress and drops everything still queued or waiting for delivery: those requests
// never call back. Send, discard and destroy a client on the frame thread: an answer then either runs
// before the client is discarded or not at all.
class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    void send(HttpRequest request);
    void discard();
    bool isDiscarded() const;

    // Requests sent by any client and neither delivered nor dropped yet (headless runs wait for 0).
    static int requestsInFlight();

private:
    struct Worker;

    // Shared with the worker thread and with answers waiting in the Director's queue.
    std::shared_ptr<Worker> _worker;
    std::thread _thread;
};

} // namespace engine
