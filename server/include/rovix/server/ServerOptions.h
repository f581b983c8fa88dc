#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rovix::server {

// Everything a game server needs to start. The defaults serve one player on this machine.
struct ServerOptions {
    // SQLite file of the player records, created when missing; or a PostgreSQL connection URI
    // (postgresql://…), a database that several servers share.
    std::string dbPath = "server.db";
    // JSON file of the item catalog, read once at start.
    std::string catalogPath;
    // Loopback by default: listening on other interfaces is a deliberate choice.
    std::string host = "127.0.0.1";
    // 0 picks a free port; Server::port() tells which.
    int port = 8080;
    // Each open keep-alive connection holds one worker while it lasts, so this caps the connections served at
    // once.
    int workerThreads = 16;
    // An idle keep-alive connection is closed after this long; stop() waits at most about this long for one.
    int keepAliveSeconds = 2;
    // Every request is answered within about this long: the storage waits no longer for a database
    // connection, the writer's queue, a lock or a statement, and a save not stored by then stores nothing and
    // is answered as a failure. Keep it under the game's own 20 s, and a reverse proxy's read timeout above
    // it.
    int deadlineMilliseconds = 10000;
    // A request's head must arrive whole within this long (counted from the connection's accept for its first
    // request, from its first byte for the next ones), and its body within this long after the head; a client
    // that misses either is dropped. So a slow client holds a worker for seconds, however steadily it drips.
    int headerTimeoutMilliseconds = 5000;
    int bodyTimeoutMilliseconds = 5000;
    // Sign-ins per client address: a burst of this many at once, then this many a minute.
    int signInBurst = 10;
    int signInsPerMinute = 6;
    // Peers whose X-Real-IP or X-Forwarded-For names the client (a reverse proxy such as the nginx of
    // server/deploy); from any other peer those headers are ignored, since a client could forge them.
    std::vector<std::string> trustedProxies{"127.0.0.1", "::1"};
    // How long a token is honoured after the sign-in that issued it (every sign-in issues a fresh one).
    std::int64_t tokenLifetimeSeconds = 30 * 24 * 60 * 60;
    // One line per request (method, path, status, message id and result; never tokens or documents).
    bool logRequests = true;
    // A folder whose files (the game's web page) are served under "/"; empty serves none.
    std::string webRoot;
    // Where log lines go; empty means standard error.
    std::function<void(const std::string& line)> log;
};

} // namespace rovix::server
