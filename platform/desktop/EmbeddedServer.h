#pragma once

#include <memory>
#include <string>

namespace rovix::server {
class Server;
}

namespace rovix::desktop {

// The game server run inside the program: loopback only, on a free port, its database in the data
// directory. It stops when this object goes.
class EmbeddedServer {
public:
    EmbeddedServer();
    ~EmbeddedServer();
    EmbeddedServer(const EmbeddedServer&) = delete;
    EmbeddedServer& operator=(const EmbeddedServer&) = delete;

    // False, with one log line saying why, when it cannot start.
    bool start(const std::string& databasePath, const std::string& catalogPath);
    void stop();
    // "http://127.0.0.1:<port>/" once started.
    std::string baseUrl() const;

private:
    std::unique_ptr<rovix::server::Server> _server;
};

} // namespace rovix::desktop
