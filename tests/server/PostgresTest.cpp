// Several servers over one PostgreSQL database, the schema's migration when they start together, and a
// database that stops like a crash while saves are in flight.

#include "Crypto.h"
#include "ServerFixture.h"
#include "Storage.h"

#include <algorithm>
#include <atomic>
#include <set>
#include <thread>

// The leak checker of the sanitizer build reads this. The PostgreSQL client library keeps the result of a
// query whose connection broke mid-way (as in the crash below), which no caller can free.
extern "C" const char* __lsan_default_suppressions() {
    // The pattern is matched against the functions in a leak's allocation stack, so it silences
    // whatever is allocated through this one, not just in the crash test.
    return "leak:PQmakeEmptyPGresult\n";
}

namespace rovix::server::test {
namespace {

// Two servers over one fresh database, with a client for each; every test skips where PostgreSQL is absent.
class PostgresTest : public ::testing::Test {
protected:
    // A skip or a fatal failure here keeps the test body from running, so the tests may use
    // _cluster and _database unchecked. createDatabase answers an empty string when it fails.
    void SetUp() override {
        _cluster = PostgresCluster::shared();
        if (!_cluster)
            GTEST_SKIP() << PostgresCluster::unavailableReason();
        _database = _cluster->createDatabase();
        ASSERT_FALSE(_database.empty());
    }

    // Port 0 lets the system pick a free port, so several servers can run side by side. A failed
    // start is recorded as a test failure, but the server is returned all the same, since ASSERT
    // cannot be used in a function with a result.
    std::unique_ptr<Server> startServer() {
        ServerOptions options;
        options.dbPath = _database;
        options.catalogPath = defaultCatalogPath();
        options.port = 0;
        options.workerThreads = 16;
        // The lines of a test's servers are gathered in one list, under a lock because servers may
        // start on several threads. The callback holds this, so a server must be gone before the
        // fixture is, as the tests' local ones are.
        options.log = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(_logMutex);
            _logLines.push_back(line);
        };
        auto server = std::make_unique<Server>(options);
        EXPECT_TRUE(server->start()) << server->error();
        return server;
    }

    static httplib::Client client(const Server& server) {
        httplib::Client client("127.0.0.1", server.port());
        client.set_connection_timeout(5);
        client.set_read_timeout(10);
        return client;
    }

    // A failed sign-in is recorded and answers an empty SignedIn. Signing in again with the same
    // deviceId gives the same player a new token.
    static SignedIn signIn(const Server& server, const std::string& deviceId) {
        auto answer = client(server).Post(
            "/auth/device", nlohmann::json{{"deviceId", deviceId}, {"name", "P"}}.dump(), "application/json");
        EXPECT_TRUE(answer && answer->status == 200);
        if (!answer || answer->status != 200)
            return {};
        const auto json = nlohmann::json::parse(answer->body);
        return {json["playerId"], json["playerName"], json["token"]};
    }

    // Answers null when there was no HTTP answer, and a discarded value when the decoded body is
    // not JSON, since parsing runs with exceptions off. is_object() is false for both, which is
    // what save and load check.
    static nlohmann::json request(const Server& server, const SignedIn& player, const std::string& msgId,
                                  const std::string& sendData, const std::string& token) {
        const GameForm form{player.playerId, "P", msgId, sendData};
        auto answer = client(server).Post("/request.php", {{"Authorization", "Bearer " + token}}, form.body(),
                                          "application/x-www-form-urlencoded");
        if (!answer)
            return nullptr;
        return nlohmann::json::parse(decodeBase64(answer->body), nullptr, false);
    }
    // Answers the result code, "0" for a stored save. It never asserts, so that threads can count
    // failures and the crash test can go on when saves fail.
    static std::string save(const Server& server, const SignedIn& player, const std::string& document) {
        const auto answer = request(server, player, "saveGameData", document, player.token);
        return answer.is_object() ? answer.value("resultCode", "?") : "no answer";
    }
    // Answers the stored document, or a text in its place: "code 4" for a refused token, for
    // example, or "no answer". Comparing the result with a document therefore also catches a
    // failed load.
    static std::string load(const Server& server, const SignedIn& player, const std::string& token) {
        const auto answer = request(server, player, "getLoadGameData", "", token);
        if (!answer.is_object() || answer.value("resultCode", "?") != "0")
            return answer.is_object() ? "code " + answer.value("resultCode", "?") : "no answer";
        return answer.at("data").at(0).at("game_data");
    }

    // Copies under the lock, so the caller can walk the lines while servers go on logging.
    std::vector<std::string> logLines() {
        std::lock_guard<std::mutex> lock(_logMutex);
        return _logLines;
    }

    // The database's name in the cluster, out of its URI postgresql:///<name>?host=<socket folder>.
    std::string databaseName() const {
        const std::size_t start = std::string("postgresql:///").size();
        return _database.substr(start, _database.find('?') - start);
    }

    // Not owned: the cluster lives in a static of shared() and serves the whole test program.
    PostgresCluster* _cluster = nullptr;
    std::string _database;

private:
    std::mutex _logMutex;
    std::vector<std::string> _logLines;
};

TEST_F(PostgresTest, ServersStartingTogetherMigrateTheSchemaOnce) {
    // Sized before the threads start, so each thread fills its own slot and nothing is moved under
    // it.
    std::vector<std::unique_ptr<Server>> servers(4);
    std::vector<std::thread> starts;
    for (auto& server : servers)
        starts.emplace_back([&] { server = startServer(); });
    for (auto& start : starts)
        start.join();
    int migrations = 0;
    // Adds one for each matching line. The servers that did not make the schema must find it
    // current and log no such line.
    for (const std::string& line : logLines())
        migrations += line.find("schema brought from version 0") != std::string::npos;
    EXPECT_EQ(migrations, 1);
    for (auto& server : servers)
        EXPECT_TRUE(server->isRunning());
}

TEST_F(PostgresTest, DatabaseOfANewerSchemaIsRefused) {
    // Starts a server only to create the schema, and stops it before the version is changed.
    startServer().reset();
    const std::string name = databaseName();
    ASSERT_TRUE(_cluster->psql(name, "UPDATE schema_version SET version = 99"));
    // Built by hand because startServer would record the refusal expected here as a failure.
    ServerOptions options;
    options.dbPath = _database;
    options.catalogPath = defaultCatalogPath();
    options.port = 0;
    Server server(options);
    EXPECT_FALSE(server.start());
    EXPECT_NE(server.error().find("newer server (schema 99)"), std::string::npos) << server.error();
}

// A database of version 2, before the history moved into 20 slots per player: the migration keeps each
// player's newest 20 revisions with their ids, and the next save replaces the oldest of them.
TEST_F(PostgresTest, MigrationKeepsTheNewestTwentyRevisionsOfAnOlderSchema) {
    const std::string name = databaseName();
    // The client sends this text, while the tokens table holds its SHA-256, so the row below is
    // written with the hash.
    const std::string token(64, 'a');
    std::string rows =
        "INSERT INTO players (id, device_hash, name, created_at) VALUES (1, 'a', 'P', 0),"
        " (2, 'b', 'Q', 0); INSERT INTO tokens VALUES ('" +
        sha256Hex(token) +
        "', 1, extract(epoch FROM now())::bigint); INSERT INTO game_data VALUES (1, 'd24', 24), (2, 'e3', 3);"
        " INSERT INTO game_data_history (id, player_id, document, saved_at) VALUES";
    // Revisions 1 to 23 are Ann's (d1 … d23), 24 and 25 another player's.
    for (int id = 1; id <= 25; ++id) {
        // Ids 1 to 23 give d1 to d23 for player 1; ids 24 and 25 give e1 and e2 for player 2. The
        // documents that follow, d24 and e3, are the current ones in game_data.
        const std::string player = id <= 23 ? "1" : "2";
        const std::string text = id <= 23 ? "d" + std::to_string(id) : "e" + std::to_string(id - 23);
        rows += std::string(id > 1 ? ", (" : " (") + std::to_string(id) + ", " + player + ", '" + text +
                "', " + std::to_string(id) + ")";
    }
    // psql puts the SQL between double quotes in a shell command, so it must hold no double quote,
    // dollar sign, backtick or backslash. The rows come last because they need the tables. They
    // carry explicit ids, which do not advance a sequence, so setval does it: the next history id
    // is 26 instead of a clash with 1.
    ASSERT_TRUE(_cluster->psql(name, R"sql(
CREATE TABLE schema_version (id INTEGER PRIMARY KEY, version INTEGER NOT NULL);
INSERT INTO schema_version VALUES (1, 2);
CREATE TABLE players (id BIGSERIAL PRIMARY KEY, device_hash TEXT NOT NULL UNIQUE, name TEXT NOT NULL,
    created_at BIGINT NOT NULL);
CREATE TABLE tokens (token_hash TEXT PRIMARY KEY, player_id BIGINT NOT NULL REFERENCES players(id),
    created_at BIGINT NOT NULL);
CREATE INDEX tokens_by_player ON tokens(player_id);
CREATE TABLE game_data (player_id BIGINT PRIMARY KEY REFERENCES players(id), document TEXT NOT NULL,
    updated_at BIGINT NOT NULL);
CREATE TABLE best_distances (player_id BIGINT NOT NULL REFERENCES players(id), mode INTEGER NOT NULL,
    distance DOUBLE PRECISION NOT NULL, updated_at BIGINT NOT NULL, PRIMARY KEY (player_id, mode));
CREATE INDEX best_by_mode ON best_distances(mode, distance DESC, updated_at);
CREATE TABLE game_data_history (id BIGSERIAL PRIMARY KEY, player_id BIGINT NOT NULL REFERENCES players(id),
    document TEXT NOT NULL, saved_at BIGINT NOT NULL);
CREATE INDEX history_by_player ON game_data_history(player_id, id);
SELECT setval('players_id_seq', 2); SELECT setval('game_data_history_id_seq', 25);
)sql" + rows));
    const auto server = startServer();
    const auto migrated = logLines();
    // Compares whole lines, so the message must match to the letter.
    EXPECT_NE(std::find(migrated.begin(), migrated.end(), "storage: schema brought from version 2 to 4"),
              migrated.end());
    const SignedIn ann{"1", "P", token};
    // Lists revision and document in the order the server gives them, newest first. A failed
    // request is recorded and answers an empty list.
    const auto revisions = [&] {
        auto answer = client(*server).Get("/api/history", {{"Authorization", "Bearer " + token}});
        EXPECT_TRUE(answer && answer->status == 200);
        std::vector<std::pair<std::string, std::string>> listed;
        if (!answer || answer->status != 200)
            return listed;
        const auto json = nlohmann::json::parse(answer->body);
        for (const auto& revision : json.at("revisions"))
            listed.emplace_back(revision.at("revision"), revision.at("document"));
        return listed;
    };
    // Ids 23 down to 4 are twenty revisions; d1, d2 and d3 are the ones the migration drops.
    std::vector<std::pair<std::string, std::string>> expected;
    for (int id = 23; id >= 4; --id)
        expected.emplace_back(std::to_string(id), "d" + std::to_string(id));
    EXPECT_EQ(revisions(), expected);

    const std::string document = gameDocument(5, 0, "1", "P");
    ASSERT_EQ(save(*server, ann, document), "0");
    const auto after = revisions();
    ASSERT_EQ(after.size(), 20u);
    // The replaced d24 enters the history under a new id, above the 25 that the other player's
    // newest revision holds.
    EXPECT_GT(std::stoll(after.front().first), 25);
    EXPECT_EQ(after.front().second, "d24");
    // With the twenty slots full, the new entry pushes out the oldest, id 4. The other nineteen,
    // 23 to 5, must keep their ids and their order.
    expected.pop_back();
    EXPECT_EQ(std::vector(after.begin() + 1, after.end()), expected);

    auto restored = client(*server).Post("/api/restore", {{"Authorization", "Bearer " + token}},
                                         R"({"revision": "10"})", "application/json");
    ASSERT_TRUE(restored);
    EXPECT_EQ(restored->status, 200) << restored->body;
    // Restoring makes d10 the current document, and the one it replaced goes to the front of the
    // history, as with a save.
    EXPECT_EQ(load(*server, ann, token), "d10");
    EXPECT_EQ(revisions().front().second, document);
}

// A database of version 3, before saves carried numbers: made by today's server and its last step undone,
// which adds one column and nothing else.
TEST_F(PostgresTest, DatabaseOfTheSchemaBeforeSaveNumbersUpgradesAndKeepsItsData) {
    // Outlives the block below, whose end stops the first server. The schema is then changed with
    // no server running, and the next start has a migration to do.
    SignedIn ann;
    {
        const auto server = startServer();
        ann = signIn(*server, "device-schema-000000001");
        ASSERT_EQ(save(*server, ann, gameDocument(2, 0, ann.playerId, "P")), "0");
        // The second save moves the first document into the history, which is the single revision
        // counted after the upgrade.
        ASSERT_EQ(save(*server, ann, gameDocument(3, 0, ann.playerId, "P")), "0");
    }
    ASSERT_TRUE(_cluster->psql(databaseName(), "ALTER TABLE game_data DROP COLUMN save_number;"
                                               " UPDATE schema_version SET version = 3"));

    const auto server = startServer();
    const auto lines = logLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "storage: schema brought from version 3 to 4"),
              lines.end());
    EXPECT_EQ(load(*server, ann, ann.token), gameDocument(3, 0, ann.playerId, "P"));
    auto history = client(*server).Get("/api/history", {{"Authorization", "Bearer " + ann.token}});
    ASSERT_TRUE(history && history->status == 200);
    EXPECT_EQ(nlohmann::json::parse(history->body).at("revisions").size(), 1u);

    // Like save, but with a saveNumber field added to the form.
    const auto numbered = [&](int level, const std::string& number) {
        const GameForm form{ann.playerId, "P", "saveGameData", gameDocument(level, 0, ann.playerId, "P")};
        auto answer =
            client(*server).Post("/request.php", {{"Authorization", "Bearer " + ann.token}},
                                 form.body() + "&saveNumber=" + number, "application/x-www-form-urlencoded");
        return answer ? nlohmann::json::parse(decodeBase64(answer->body)).value("resultCode", "?")
                      : "no answer";
    };
    // A migrated row accepts save 8. Save 7 arrives after it and is answered "0" as well, yet does
    // not replace the newer document: the level 5 one is still loaded.
    EXPECT_EQ(numbered(5, "8"), "0");
    EXPECT_EQ(numbered(4, "7"), "0");
    EXPECT_EQ(load(*server, ann, ann.token), gameDocument(5, 0, ann.playerId, "P"));
}

// Signs in, saves, loads and submits through alternating servers, so anything one of them kept
// only in its own memory would show as a difference.
TEST_F(PostgresTest, TwoServersShareEveryPlayerTokenAndLeaderboard) {
    const auto first = startServer();
    const auto second = startServer();
    const SignedIn ann = signIn(*first, "device-shared-00000001");
    const std::string document = gameDocument(9, 4, ann.playerId, "P");
    ASSERT_EQ(save(*second, ann, document), "0");
    EXPECT_EQ(load(*first, ann, ann.token), document);

    // A sign-in through one server retires the token on both.
    const SignedIn again = signIn(*second, "device-shared-00000001");
    EXPECT_EQ(again.playerId, ann.playerId);
    // The first server had accepted this token a moment ago. If it remembered that without asking
    // the database, the old token would still work here.
    EXPECT_EQ(load(*first, ann, ann.token), "code 4");
    EXPECT_EQ(load(*second, ann, ann.token), "code 4");
    EXPECT_EQ(load(*first, again, again.token), document);

    const SignedIn bob = signIn(*first, "device-shared-00000002");
    const auto submit = [](const Server& server, const SignedIn& player, double distance) {
        return client(server).Post("/leaderboard", {{"Authorization", "Bearer " + player.token}},
                                   nlohmann::json{{"mode", 1}, {"distance", distance}}.dump(),
                                   "application/json");
    };
    // Uses the new sign-in, because Ann's first token is retired by now.
    ASSERT_EQ(submit(*first, again, 12.5)->status, 200);
    ASSERT_EQ(submit(*second, bob, 30)->status, 200);
    auto fromFirst = client(*first).Get("/api/leaderboard?mode=1");
    auto fromSecond = client(*second).Get("/api/leaderboard?mode=1");
    ASSERT_TRUE(fromFirst && fromSecond);
    // Compares the raw text, so entries, order and number formatting must agree.
    EXPECT_EQ(fromFirst->body, fromSecond->body);
    EXPECT_EQ(nlohmann::json::parse(fromFirst->body).at("entries").size(), 2u);
}

// Saves of one player through both servers at once take turns: the stored document is one of those sent,
// whole, and the history holds each replaced document once.
TEST_F(PostgresTest, ConcurrentSavesOfOnePlayerThroughTwoServersNeverMix) {
    constexpr int kWriters = 8;
    constexpr int kSavesEach = 15;
    const auto first = startServer();
    const auto second = startServer();
    const SignedIn ann = signIn(*first, "device-shared-00000003");
    // Filled before the threads start and only read afterwards, so it needs no lock. The second
    // argument, writer * 1000 + i, makes the 120 documents distinct: writer 7 uses 7000 to 7014.
    std::set<std::string> sent;
    std::vector<std::vector<std::string>> documents(kWriters);
    for (int writer = 0; writer < kWriters; ++writer) {
        for (int i = 0; i < kSavesEach; ++i) {
            documents[writer].push_back(gameDocument(1 + writer, writer * 1000 + i, ann.playerId, "P"));
            sent.insert(documents[writer].back());
        }
    }
    std::atomic<int> failed{0};
    std::vector<std::thread> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        // writer is captured by value because the loop changes it while the threads run. Even
        // writers use the first server and odd ones the second.
        writers.emplace_back([&, writer] {
            const Server& server = writer % 2 ? *second : *first;
            for (const std::string& document : documents[writer])
                failed += save(server, ann, document) != "0";
        });
    }
    for (auto& writer : writers)
        writer.join();
    EXPECT_EQ(failed, 0);
    // A document mixed from two saves would not be among those sent.
    EXPECT_EQ(sent.count(load(*second, ann, ann.token)), 1u);

    auto answer = client(*first).Get("/api/history", {{"Authorization", "Bearer " + ann.token}});
    ASSERT_TRUE(answer && answer->status == 200);
    const auto listed = nlohmann::json::parse(answer->body);
    std::set<std::string> kept;
    for (const auto& revision : listed.at("revisions")) {
        const std::string document = revision.at("document");
        EXPECT_EQ(sent.count(document), 1u);
        EXPECT_TRUE(kept.insert(document).second) << "a replaced document was kept twice";
    }
    // Of 120 saves, 119 replaced a document, far more than the history holds, so it must be
    // exactly full.
    EXPECT_EQ(kept.size(), static_cast<std::size_t>(Storage::kHistoryLength));
}

// A new player's first saves arrive through both servers at once: only one of them finds no document to
// replace, and every other keeps the one it replaced, so each document sent is either current or listed.
TEST_F(PostgresTest, FirstSavesOfANewPlayerAtOnceEachKeepTheDocumentTheyReplaced) {
    constexpr int kWriters = 16;
    constexpr int kSavesEach = 1;
    // Replaced documents must all fit in the history, or the oldest would rightly be dropped and
    // the comparison at the end would fail. Here 16 saves leave 15 of them.
    static_assert(kWriters * kSavesEach <= Storage::kHistoryLength);
    const auto first = startServer();
    const auto second = startServer();
    const SignedIn ann = signIn(*first, "device-shared-00000004");
    std::atomic<int> ready{0};
    std::atomic<int> failed{0};
    std::vector<std::thread> writers;
    for (int writer = 0; writer < kWriters; ++writer) {
        writers.emplace_back([&, writer] {
            const Server& server = writer % 2 ? *second : *first;
            // Each thread reports in and spins until all 16 have, so that the saves go out as
            // close together as possible. With staggered starts the first save could be finished
            // before the second began.
            ++ready;
            while (ready < kWriters)
                std::this_thread::yield();
            for (int i = 0; i < kSavesEach; ++i)
                failed += save(server, ann, gameDocument(1 + writer, i, ann.playerId, "P")) != "0";
        });
    }
    for (auto& writer : writers)
        writer.join();
    EXPECT_EQ(failed, 0);

    // One current document and 15 listed ones must make up the 16 sent. If two saves both took
    // themselves for the first, one document would be missing; a multiset also shows one that is
    // kept twice.
    std::multiset<std::string> seen{load(*first, ann, ann.token)};
    auto answer = client(*second).Get("/api/history", {{"Authorization", "Bearer " + ann.token}});
    ASSERT_TRUE(answer && answer->status == 200);
    const auto listed = nlohmann::json::parse(answer->body);
    for (const auto& revision : listed.at("revisions"))
        seen.insert(revision.at("document").get<std::string>());
    std::multiset<std::string> sent;
    for (int writer = 0; writer < kWriters; ++writer)
        for (int i = 0; i < kSavesEach; ++i)
            sent.insert(gameDocument(1 + writer, i, ann.playerId, "P"));
    EXPECT_EQ(seen, sent);
}

// The database stops as in a crash while saves are in flight: once it is back, every answered save is there,
// and the server, never restarted, saves again without a stale connection failing a request.
TEST_F(PostgresTest, DatabaseCrashDuringSavesLosesNoAnsweredSave) {
    constexpr int kPlayers = 4;
    const auto server = startServer();
    std::vector<SignedIn> players;
    for (int i = 0; i < kPlayers; ++i)
        players.push_back(signIn(*server, "device-crash-0000000" + std::to_string(i)));
    // One slot per player, written only by that player's thread.
    std::vector<std::atomic<int>> sent(kPlayers);
    std::vector<std::atomic<int>> answered(kPlayers);
    std::atomic<bool> crashed{false};
    std::atomic<int> answeredSaves{0};
    std::vector<std::thread> savers;
    for (int p = 0; p < kPlayers; ++p) {
        savers.emplace_back([&, p] {
            for (int number = 1; !crashed; ++number) {
                // Noted before the request goes out, because a save can be committed although its
                // answer is lost in the crash. That makes sent the upper bound and answered the
                // lower one.
                sent[p] = number;
                if (save(*server, players[p], gameDocument(1, number, players[p].playerId, "P")) == "0") {
                    answered[p] = number;
                    ++answeredSaves;
                }
            }
        });
    }
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits for 80 answered saves so that the crash hits a busy server. The time limit only ends
    // the wait; the check near the end fails if the count was not reached.
    while (answeredSaves < 20 * kPlayers && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_TRUE(_cluster->stopImmediately());
    // Set after the stop, so the savers are still sending when the database goes down. Saves that
    // fail in between are not counted as answered.
    crashed = true;
    for (auto& saver : savers)
        saver.join();
    ASSERT_TRUE(_cluster->restart());

    for (int p = 0; p < kPlayers; ++p) {
        SCOPED_TRACE("player " + std::to_string(p));
        const std::string stored = load(*server, players[p], players[p].token);
        // A document starts with a brace, while load reports trouble as plain text such as "no
        // answer". Stopping here shows that text instead of a parse error.
        ASSERT_EQ(stored.front(), '{') << stored;
        const int number = nlohmann::json::parse(stored).at("item_000");
        // With save 30 answered and 31 sent when the database stopped, both 30 and 31 are right;
        // 29 would mean a lost save.
        EXPECT_GE(number, answered[p].load()) << "an answered save was lost";
        EXPECT_LE(number, sent[p].load());
        // The number alone could come from a damaged document, so the whole text is compared.
        EXPECT_EQ(stored, gameDocument(1, number, players[p].playerId, "P"));
        EXPECT_EQ(save(*server, players[p], gameDocument(2, 0, players[p].playerId, "P")), "0");
    }
    EXPECT_GE(answeredSaves.load(), 20 * kPlayers);
    auto health = client(*server).Get("/health");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
}

} // namespace
} // namespace rovix::server::test
