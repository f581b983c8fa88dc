#pragma once

#include <memory>
#include <string>
#include <vector>

namespace rovix::server {
class Server;
}

namespace rovix::test {

// A signed-in device as the server answered it.
struct DeviceAccount {
    std::string playerId;
    std::string playerName;
    std::string token;
};

// The real game server on a free loopback port, with its database in a folder of the test's.
class TestServer {
public:
    // `catalogPath`: the item catalog to serve; empty for the server's own. `tokenLifetimeSeconds`: how long
    // a sign-in's token is honoured; 0 for the server's default.
    explicit TestServer(const std::string& directory, const std::string& catalogPath = "",
                        long tokenLifetimeSeconds = 0);
    ~TestServer();

    // Stops the server, as when it goes down; start() brings it back on the same port with the same
    // database.
    void stop();
    void start();

    int port() const;
    // "http://127.0.0.1:<port>/"
    std::string baseUrl() const;
    // Registers (or finds) the player of a device; throws when the server refuses.
    DeviceAccount registerDevice(const std::string& deviceId, const std::string& name) const;
    // A raw form POST to request.php with a bearer token; returns the decoded envelope text.
    std::string postRequest(const std::string& form, const std::string& token) const;
    // The documents the server holds for the player: the current one, then the kept revisions, newest
    // first (empty when it holds none).
    std::vector<std::string> documentsOf(const DeviceAccount& account) const;

private:
    std::string _directory;
    std::string _catalogPath;
    long _tokenLifetimeSeconds = 0;
    int _port = 0; // 0 until the first start picks one
    std::unique_ptr<rovix::server::Server> _server;
};

} // namespace rovix::test
