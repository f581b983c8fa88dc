/*
 * Runs the game server in the program's own process, behind one pointer that is null unless a
 * server runs, so stop() and baseUrl() also work when none was started.
 */
#include "EmbeddedServer.h"

#include "rovix/server/Server.h"

#include "engine/Log.h"

namespace rovix::desktop {

EmbeddedServer::EmbeddedServer() = default;

EmbeddedServer::~EmbeddedServer() {
    stop();
}

bool EmbeddedServer::start(const std::string& databasePath, const std::string& catalogPath) {
    rovix::server::ServerOptions options;
    options.dbPath = databasePath;
    options.catalogPath = catalogPath;
    options.host = "127.0.0.1";
    // Port 0 lets the system pick a free port, so baseUrl() has to ask the server for the real
    // one.
    options.port = 0;
    options.logRequests = false;
    options.log = [](const std::string& line) { engine::log("server: %s", line.c_str()); };
    _server = std::make_unique<rovix::server::Server>(options);
    if (_server->start())
        return true;
    // The error text comes from the server object, so it is logged before the reset.
    engine::log("the embedded game server did not start: %s", _server->error().c_str());
    _server.reset();
    return false;
}

void EmbeddedServer::stop() {
    if (_server)
        _server->stop();
    _server.reset();
}

std::string EmbeddedServer::baseUrl() const {
    return _server ? "http://127.0.0.1:" + std::to_string(_server->port()) + "/" : std::string();
}

} // namespace rovix::desktop
