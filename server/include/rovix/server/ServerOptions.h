#pragma once

#include <functional>
#include <string>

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
    // One line per request (method, path, status, message id and result; never tokens or documents).
    bool logRequests = true;
    // Where log lines go; empty means standard error.
    std::function<void(const std::string& line)> log;
};

} // namespace rovix::server
