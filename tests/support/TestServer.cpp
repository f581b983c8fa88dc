/*
 * Runs a game server inside the test process and talks to it over loopback HTTP. The constructor
 * starts it, and the request methods open a new client per call on the remembered port. The paths
 * and port outlive the server object, so stop() followed by start() gives a new server over the
 * same database file.
 */
#include "TestServer.h"

#include "TestPaths.h"

#include "rovix/server/Server.h"

#include "Lib/common/UtilFunc.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <stdexcept>

namespace rovix::test {

TestServer::TestServer(const std::string& directory, const std::string& catalogPath,
                       long tokenLifetimeSeconds)
    : _directory(directory), _catalogPath(catalogPath), _tokenLifetimeSeconds(tokenLifetimeSeconds) {
    start();
}

TestServer::~TestServer() {
    stop();
}

void TestServer::start() {
    rovix::server::ServerOptions options;
    options.dbPath = _directory + "/server.db";
    options.catalogPath = _catalogPath.empty() ? sourceDir() + "/server/catalog.json" : _catalogPath;
    // Zero on the first start. If the server then reports 40123, that number is kept below and the
    // next start asks for 40123 again, so base URLs handed out earlier still hold.
    options.port = _port;
    options.logRequests = false;
    // Every game a suite boots signs in from loopback.
    options.signInBurst = 1000000;
    if (_tokenLifetimeSeconds > 0)
        options.tokenLifetimeSeconds = _tokenLifetimeSeconds;
    _server = std::make_unique<rovix::server::Server>(options);
    if (!_server->start())
        throw std::runtime_error("the test server did not start: " + _server->error());
    _port = _server->port();
}

void TestServer::stop() {
    if (_server)
        _server->stop();
    // Dropping the object makes a second stop() do nothing, as when the destructor follows an
    // explicit stop.
    _server.reset();
}

int TestServer::port() const {
    return _port;
}

std::string TestServer::baseUrl() const {
    return "http://127.0.0.1:" + std::to_string(port()) + "/";
}

DeviceAccount TestServer::registerDevice(const std::string& deviceId, const std::string& name) const {
    httplib::Client client("127.0.0.1", port());
    const nlohmann::json body = {{"deviceId", deviceId}, {"name", name}};
    auto answer = client.Post("/auth/device", body.dump(), "application/json");
    if (!answer || answer->status != 200)
        throw std::runtime_error("device sign-in refused");
    const nlohmann::json account = nlohmann::json::parse(answer->body);
    return {account.at("playerId").get<std::string>(), account.at("playerName").get<std::string>(),
            account.at("token").get<std::string>()};
}

std::string TestServer::postRequest(const std::string& form, const std::string& token) const {
    httplib::Client client("127.0.0.1", port());
    httplib::Headers headers;
    // An empty token sends no Authorization header at all, which lets a test post as a signed-out
    // client.
    if (!token.empty())
        headers.emplace("Authorization", "Bearer " + token);
    auto answer = client.Post("/request.php", headers, form, "application/x-www-form-urlencoded");
    // Only a missing response throws. The HTTP status is not checked, so the body of a refusal is
    // decoded and returned too.
    if (!answer)
        throw std::runtime_error("no answer from the test server");
    return base64_decode(answer->body);
}

std::vector<std::string> TestServer::documentsOf(const DeviceAccount& account) const {
    std::vector<std::string> documents;
    const nlohmann::json load =
        nlohmann::json::parse(postRequest("playerId=" + account.playerId +
                                              "&playerName=x&msgId=getLoadGameData&sendData=&bTest=false",
                                          account.token),
                              nullptr, false);
    httplib::Client client("127.0.0.1", port());
    auto history = client.Get("/api/history", {{"Authorization", "Bearer " + account.token}});
    if (!history || history->status != 200)
        throw std::runtime_error("the server's history did not answer");
    const nlohmann::json listed = nlohmann::json::parse(history->body);
    // The current document comes from the game's own load request and goes in first; any other
    // result code adds nothing here.
    if (load.value("resultCode", "") == "0")
        documents.push_back(load["data"][0]["game_data"].get<std::string>());
    // Revisions follow in the order the server lists them, so with a current document present the
    // first revision is at index 1.
    for (const nlohmann::json& revision : listed.at("revisions"))
        documents.push_back(revision.at("document").get<std::string>());
    return documents;
}

} // namespace rovix::test
