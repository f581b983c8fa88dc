#pragma once

#include "rovix/server/ServerOptions.h"

#include <memory>
#include <string>

namespace rovix::server {

// The game server: the game's form endpoint, device sign-in, leaderboards and a health check, served over
// HTTP on a worker pool, with every write committed (to SQLite, or to PostgreSQL) before it is answered.
//
//     rovix::server::ServerOptions options;
//     options.dbPath = dataDir + "/server.db";
//     options.catalogPath = resourceDir + "/server/catalog.json";
//     options.port = 0;
//     rovix::server::Server server(options);
//     if (!server.start())
//         log(server.error());
//     std::string url = "http://127.0.0.1:" + std::to_string(server.port()) + "/request.php";
class Server {
public:
    explicit Server(ServerOptions options);
    ~Server(); // stops the server
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Loads the catalog, opens the database and starts listening. False, with error() telling why, when the
    // catalog is missing or broken, the database cannot be opened or the port cannot be bound.
    bool start();
    // Stops listening, finishes the requests in progress and closes the database. Safe to call twice.
    void stop();

    bool isRunning() const;
    // The bound port once started (the one picked when the options asked for 0).
    int port() const;
    const std::string& error() const;

private:
    class Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace rovix::server
