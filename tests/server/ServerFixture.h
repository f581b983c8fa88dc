#pragma once

// A real server on a free loopback port with a fresh database, SQLite or PostgreSQL, and a client that speaks
// to it as the game and the desktop host do.

#include "PostgresCluster.h"
#include "TestPaths.h"
#include "rovix/server/Server.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <httplib.h>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace rovix::server::test {

namespace fs = std::filesystem;

// The path is fixed at compile time by a macro that the build has to define.
inline std::string defaultCatalogPath() {
    return ROVIX_SERVER_DEFAULT_CATALOG;
}

using rovix::test::TempDir;

// Form encoding as the game writes it: every byte but letters, digits and "-_.~" percent-escaped.
inline std::string formEncode(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // The bytes are read as unsigned, because isalnum must not be given a negative value and the
    // shift has to yield an index from 0 to 15. '{' is 0x7B and becomes %7B, and a space becomes
    // %20, not '+'.
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0x0F];
        }
    }
    return out;
}

inline std::string decodeBase64(const std::string& text) {
    // Four characters decode to three bytes; the 3 extra bytes leave some room and keep the buffer
    // from being empty.
    std::string bytes(text.size() / 4 * 3 + 3, '\0');
    const int size =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    // Text that is not Base64 gives an empty string, which the JSON parsers of the callers then
    // reject.
    if (size < 0)
        return {};
    // EVP_DecodeBlock counts padding as decoded zero bytes, so these are cut off here. "e30=" is
    // reported as 3 bytes, has one '=' and leaves the 2 bytes "{}".
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=')
        ++padding;
    bytes.resize(static_cast<std::size_t>(size) - padding);
    return bytes;
}

// The game's five form fields, in the game's order.
struct GameForm {
    std::string playerId;
    std::string playerName;
    std::string msgId;
    std::string sendData;

    // The values are escaped, so an '&' or '=' inside a name or a document cannot be taken for the
    // start of another field.
    std::string body() const {
        return "playerId=" + formEncode(playerId) + "&playerName=" + formEncode(playerName) +
               "&msgId=" + formEncode(msgId) + "&sendData=" + formEncode(sendData) + "&bTest=false";
    }
};

// A decoded /request.php answer.
struct Envelope {
    // Stays 0 when no HTTP answer arrived at all.
    int httpStatus = 0;
    std::string base64;
    nlohmann::json json; // null when the answer was not a Base64 JSON object

    // value() throws on anything but an object, so a missing or unreadable answer is turned into
    // "?" first.
    std::string code() const { return json.is_object() ? json.value("resultCode", "?") : "?"; }
    std::string message() const { return json.is_object() ? json.value("resultMessage", "") : ""; }
    // Throws when there is no "data" member, so check code() before using it.
    const nlohmann::json& rows() const { return json.at("data"); }
};

// All three members are empty after a failed sign-in. Tests also fill it by position, so the order
// of the members matters.
struct SignedIn {
    std::string playerId;
    std::string playerName;
    std::string token;
};

// The contract suites run once per storage backend.
enum class Backend { Sqlite, Postgres };

// GoogleTest adds this to the test's name, where only letters, digits and underscores are allowed,
// and the names within a suite must differ.
inline std::string backendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::Sqlite ? "Sqlite" : "Postgres";
}

// Use once per suite, where Backend and backendName can be found without qualification.
#define ROVIX_FOR_EACH_BACKEND(suite)                                                                        \
    INSTANTIATE_TEST_SUITE_P(Backends, suite, ::testing::Values(Backend::Sqlite, Backend::Postgres),         \
                             backendName)

// A fresh database of the backend: a file in dir, or a new database in the private PostgreSQL. Empty, with
// the reason in skipReason, when PostgreSQL cannot be had.
inline std::string freshDatabase(Backend backend, const TempDir& dir, std::string& skipReason) {
    if (backend == Backend::Sqlite)
        return dir.file("server.db");
    PostgresCluster* cluster = PostgresCluster::shared();
    if (!cluster) {
        // An empty result with a reason means skip. An empty result without one comes from the
        // failure recorded further down.
        skipReason = PostgresCluster::unavailableReason();
        return "";
    }
    const std::string database = cluster->createDatabase();
    if (database.empty())
        ADD_FAILURE() << "cannot create a database in the private PostgreSQL";
    return database;
}

// Every byte the backend keeps on disk for the database.
inline std::string storedBytes(Backend backend, const std::string& database) {
    std::vector<std::filesystem::path> files;
    if (backend == Backend::Sqlite) {
        // In write-ahead mode recent commits may be only in the -wal file, so a search of the main
        // file alone could miss them. A file that does not exist adds nothing.
        files = {database, database + "-wal"};
    } else {
        // Reads the data folder of the whole cluster, so the result also holds bytes of other
        // databases in it. The cluster must be available.
        for (const auto& entry : fs::recursive_directory_iterator(PostgresCluster::shared()->dataFolder())) {
            if (entry.is_regular_file())
                files.push_back(entry.path());
        }
    }
    std::string bytes;
    for (const auto& path : files) {
        std::ifstream file(path, std::ios::binary);
        // Each file gets a new stream, because inserting an empty or missing file sets its fail
        // bit, which would block the files after it.
        std::ostringstream text;
        text << file.rdbuf();
        bytes += text.str();
    }
    return bytes;
}

class ServerFixture : public ::testing::TestWithParam<Backend> {
protected:
    static constexpr int kManySignIns = 1000000;

    void SetUp() override {
        std::string skipReason;
        _database = freshDatabase(GetParam(), _dir, skipReason);
        if (_database.empty() && !skipReason.empty())
            GTEST_SKIP() << skipReason;
        startServer();
    }
    // Stops the server while the log members still exist. They are declared after _server and so
    // are destroyed before it, yet the server's log callback uses them.
    void TearDown() override { _server.reset(); }

    // A suite's own settings for its servers.
    virtual void configure(ServerOptions&) {}

    void startServer() {
        ServerOptions options;
        options.dbPath = dbPath();
        options.catalogPath = defaultCatalogPath();
        options.port = 0;
        // The suites sign in many players, all from loopback.
        options.signInBurst = kManySignIns;
        configure(options);
        options.log = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(_logMutex);
            _logLines.push_back(line);
        };
        _server = std::make_unique<Server>(options);
        ASSERT_TRUE(_server->start()) << _server->error();
    }

    void restartServer() {
        _server.reset();
        startServer();
    }

    // The SQLite file or the PostgreSQL URI.
    std::string dbPath() const { return _database; }
    // The member hides the free function of the same name, so the call has to name the namespace.
    std::string storedBytes() const { return test::storedBytes(GetParam(), _database); }

    httplib::Client client() const {
        httplib::Client client("127.0.0.1", _server->port());
        client.set_connection_timeout(5);
        client.set_read_timeout(10);
        return client;
    }

    // Sends a body as it is, so a test can also post a malformed one. An empty token leaves out
    // the Authorization header altogether.
    Envelope postForm(const std::string& body, const std::string& token = "") const {
        httplib::Headers headers;
        if (!token.empty())
            headers.emplace("Authorization", "Bearer " + token);
        auto answer = client().Post("/request.php", headers, body, "application/x-www-form-urlencoded");
        Envelope envelope;
        if (!answer)
            return envelope;
        envelope.httpStatus = answer->status;
        envelope.base64 = answer->body;
        envelope.json = nlohmann::json::parse(decodeBase64(answer->body), nullptr, false);
        // Bad JSON and a missing answer both end up as null, so code() gives "?" for either;
        // httpStatus tells them apart.
        if (envelope.json.is_discarded())
            envelope.json = nullptr;
        return envelope;
    }

    Envelope send(const GameForm& form, const std::string& token = "") const {
        return postForm(form.body(), token);
    }

    // A refused sign-in is recorded as a failure and gives an empty player, while a successful
    // answer that lacks a member makes at() throw.
    SignedIn signIn(const std::string& deviceId, const std::string& name) const {
        const nlohmann::json request{{"deviceId", deviceId}, {"name", name}};
        auto answer = client().Post("/auth/device", request.dump(), "application/json");
        SignedIn player;
        if (!answer || answer->status != 200) {
            ADD_FAILURE() << "sign-in of " << deviceId << " failed";
            return player;
        }
        const auto json = nlohmann::json::parse(answer->body);
        player.playerId = json.at("playerId").get<std::string>();
        player.playerName = json.at("playerName").get<std::string>();
        player.token = json.at("token").get<std::string>();
        return player;
    }

    // Takes the token separately, so a test can load with a wrong, old or empty one; the overload
    // below uses the player's own.
    Envelope load(const SignedIn& player, const std::string& token) const {
        const nlohmann::json request{{"playerId", player.playerId}, {"playerName", player.playerName}};
        return send({player.playerId, player.playerName, "getLoadGameData", request.dump()}, token);
    }
    Envelope load(const SignedIn& player) const { return load(player, player.token); }

    // The document goes out as the form's sendData unchanged, so what is loaded later can be
    // compared with it as text.
    Envelope save(const SignedIn& player, const std::string& document, const std::string& token) const {
        return send({player.playerId, player.playerName, "saveGameData", document}, token);
    }
    Envelope save(const SignedIn& player, const std::string& document) const {
        return save(player, document, player.token);
    }

    // The stored document, or "" when the player has none (checked through the game's own load).
    std::string storedDocument(const SignedIn& player) const {
        const Envelope answer = load(player);
        // Code "2" is the answer for a player without a document. Any other failure is recorded
        // and gives "?", which can be mistaken neither for "no document" nor for a real one.
        if (answer.code() == "2")
            return "";
        EXPECT_EQ(answer.code(), "0") << answer.message();
        return answer.code() == "0" ? answer.rows().at(0).at("game_data").get<std::string>() : "?";
    }

    std::vector<std::string> logLines() {
        std::lock_guard<std::mutex> lock(_logMutex);
        return _logLines;
    }

    // The HTTP layer writes a request's line after its answer has gone out: a test that has just read the
    // answer waits for the line.
    std::vector<std::string> logLinesOnceOneHolds(const std::string& text) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::vector<std::string> lines = logLines();
        while (std::none_of(lines.begin(), lines.end(),
                            [&](const std::string& line) { return line.find(text) != std::string::npos; }) &&
               std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            lines = logLines();
        }
        return lines;
    }

    // Declared before the server and so destroyed after it, which keeps the SQLite file in place
    // for as long as the server may use it.
    TempDir _dir;
    std::string _database;
    std::unique_ptr<Server> _server;

private:
    // Guards _logLines between the server's threads and the test.
    std::mutex _logMutex;
    std::vector<std::string> _logLines;
};

// A game-data document as the game writes it: every member, compact, in the game's order.
inline std::string gameDocument(int levelEasy, int firstCount = 0, const std::string& playerId = "1",
                                const std::string& name = "Player") {
    // The ordered variant keeps members in the order they are added; the plain json type would
    // sort them by name.
    nlohmann::ordered_json document;
    document["playerId"] = playerId;
    document["plyaerName"] = name;
    document["level_easy"] = levelEasy;
    document["level_normal"] = 1;
    document["level_hard"] = 1;
    for (int slot = 0; slot < 15; ++slot) {
        char count[16];
        char used[24];
        // The number is padded to three digits, so slot 7 gives item_007 and item_used_007.
        std::snprintf(count, sizeof count, "item_%03d", slot);
        std::snprintf(used, sizeof used, "item_used_%03d", slot);
        // Slot 0 takes the caller's count, slots 1 and 10 hold 1 and the others 0; slot 10 is the
        // one marked as used. Changing firstCount is thus enough to get a distinct document.
        document[count] = slot == 0 ? firstCount : (slot == 1 || slot == 10 ? 1 : 0);
        document[used] = slot == 10;
    }
    // Written without spaces or line breaks and the same for the same arguments, so tests can
    // compare documents as plain strings.
    return document.dump();
}

} // namespace rovix::server::test
