#pragma once

#include <chrono>
#include <cstddef>
#include <httplib.h>

namespace rovix::server {

// How long a client may take, each bound on its own.
struct ClientTimeouts {
    std::chrono::milliseconds head{5000};  // a request's whole head
    std::chrono::milliseconds body{5000};  // its whole body, once the head is in
    std::chrono::milliseconds pause{5000}; // any one wait for bytes to read or room to write
    std::chrono::milliseconds idle{2000};  // between requests of a keep-alive connection
};

// The HTTP library's server with its connections served here: each request's head and body are bounded in
// total, not only per read, and a connection is closed after an answer that asks for it, since the library
// would read whatever follows a refused body as the next request.
class HttpServer : public httplib::Server {
public:
    HttpServer(ClientTimeouts timeouts, std::size_t workers);

    // Widens the listening socket's backlog after binding (the library listens with a backlog of 5).
    void widenBacklog();

    // Called before routing, on the worker that serves the request: its head is in, the body is timed now.
    static void headReceived();
    // Closes the connection of this worker's request once its answer is written.
    static void closeAfterAnswer();

private:
    bool process_and_close_socket(socket_t socket) override;

    ClientTimeouts _timeouts;
};

} // namespace rovix::server
