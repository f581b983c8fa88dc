// The storage layer on a real SQLite file, below the HTTP endpoints.

#include "SqliteStorage.h"

#include "ServerFixture.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace rovix::server {
namespace {

// Saves that never pause once gave the background checkpoints no moment to catch up with the write-ahead log,
// which then grew by every page written, without end.
TEST(StorageTest, WriteAheadLogStaysBoundedWhileSavesNeverPause) {
    constexpr int kPlayers = 16;
    constexpr int kSavesEach = 150;
    constexpr std::size_t kDocumentBytes = 32 * 1024; // 8 pages
    constexpr std::uintmax_t kPageBytes = 4096;

    test::TempDir dir;
    std::string error;
    // The logger drops every line. Declared after dir, the storage is destroyed before it, as C++
    // destroys locals in reverse order.
    auto storage = Storage::open(dir.file("server.db"), Logger([](const std::string&) {}), error);
    ASSERT_TRUE(storage) << error;
    std::vector<std::int64_t> players;
    for (int i = 0; i < kPlayers; ++i) {
        const auto player = storage->signIn("device-" + std::to_string(i), "P", "token-" + std::to_string(i));
        ASSERT_TRUE(player);
        players.push_back(player->id);
    }

    // The threads only count failures here; the total is asserted once, on the test's own thread,
    // after they have ended.
    std::atomic<int> failed{0};
    std::vector<std::thread> savers;
    for (const std::int64_t player : players) {
        // player is captured by value because the loop variable is gone after its iteration. The
        // rest is captured by reference and outlives the threads, which are joined below.
        savers.emplace_back([&, player] {
            for (int save = 0; save < kSavesEach; ++save) {
                // The fill letter moves on with each save, 'a' for save 0, 'z' for 25, 'a' again
                // for 26, so a document always differs from the one it replaces.
                if (!storage->saveDocument(player,
                                           std::string(kDocumentBytes, static_cast<char>('a' + save % 26))))
                    ++failed;
            }
        });
    }
    // Joining must come before the checks: the log is measured when all writes are done, and
    // destroying a thread still joinable would end the program.
    for (auto& saver : savers)
        saver.join();
    EXPECT_EQ(failed, 0);

    // Without a checkpoint the log would hold every page written: kPlayers * kSavesEach * 8 pages (75 MiB).
    const std::uintmax_t logBytes = std::filesystem::file_size(dir.file("server.db-wal"));
    // The log is measured while the storage is still open, since SQLite normally deletes the -wal
    // file when the last connection closes. The bound is twice the page limit: the log may
    // overshoot for a while, but must not grow with the number of saves.
    EXPECT_LT(logBytes, 2 * Checkpointer::kMaxLogPages * kPageBytes) << logBytes << " bytes of log";

    std::string document;
    ASSERT_EQ(storage->loadDocument(players.back(), document), Lookup::Found);
    // One thread makes all saves of a player in order, so the last one is known: save 149, and 149
    // % 26 = 19 gives 't'.
    EXPECT_EQ(document, std::string(kDocumentBytes, static_cast<char>('a' + (kSavesEach - 1) % 26)));
}

// A file of schema 2, before saves carried numbers, as the server of that version made it.
TEST(StorageTest, FileOfTheSchemaBeforeSaveNumbersUpgradesInPlaceAndKeepsItsData) {
    test::TempDir dir;
    const std::string path = dir.file("server.db");
    {
        // The inner block closes this connection before Storage opens the same file.
        std::string error;
        auto db = Database::open(path, error);
        ASSERT_TRUE(db) << error;
        // game_data has no column for a save number here, and user_version marks the file as
        // schema 2. The token is stamped with the current time, so it is fresh when the saves
        // below present it.
        ASSERT_TRUE(db->exec(R"sql(
CREATE TABLE players (id INTEGER PRIMARY KEY, device_hash TEXT NOT NULL UNIQUE, name TEXT NOT NULL,
    created_at INTEGER NOT NULL);
CREATE TABLE tokens (token_hash TEXT PRIMARY KEY, player_id INTEGER NOT NULL REFERENCES players(id),
    created_at INTEGER NOT NULL);
CREATE INDEX tokens_by_player ON tokens(player_id);
CREATE TABLE game_data (player_id INTEGER PRIMARY KEY REFERENCES players(id), document TEXT NOT NULL,
    updated_at INTEGER NOT NULL);
CREATE TABLE best_distances (player_id INTEGER NOT NULL REFERENCES players(id), mode INTEGER NOT NULL,
    distance REAL NOT NULL, updated_at INTEGER NOT NULL, PRIMARY KEY (player_id, mode));
CREATE INDEX best_by_mode ON best_distances(mode, distance DESC, updated_at);
CREATE TABLE game_data_history (id INTEGER PRIMARY KEY, player_id INTEGER NOT NULL REFERENCES players(id),
    document TEXT NOT NULL, saved_at INTEGER NOT NULL);
CREATE INDEX history_by_player ON game_data_history(player_id, id);
INSERT INTO players VALUES (7, 'device', 'Ann', 0);
INSERT INTO tokens VALUES ('token', 7, strftime('%s', 'now'));
INSERT INTO game_data VALUES (7, 'second', 20);
INSERT INTO game_data_history VALUES (3, 7, 'first', 10);
INSERT INTO best_distances VALUES (7, 1, 12.5, 0);
PRAGMA user_version=2;
)sql")) << db->lastError();
    }

    std::string error;
    auto storage = Storage::open(path, Logger([](const std::string&) {}), error);
    ASSERT_TRUE(storage) << error;
    std::string document;
    ASSERT_EQ(storage->loadDocument(7, document), Lookup::Found);
    EXPECT_EQ(document, "second");
    const auto revisions = storage->history(7);
    ASSERT_TRUE(revisions);
    ASSERT_EQ(revisions->size(), 1u);
    // The old row keeps its id 3, so the upgrade must not renumber the history.
    EXPECT_EQ(revisions->front().id, 3);
    EXPECT_EQ(revisions->front().document, "first");
    const auto board = storage->topDistances(1, 20);
    ASSERT_TRUE(board);
    ASSERT_EQ(board->size(), 1u);
    // 12.5 has an exact binary form, so comparing with == is sound.
    EXPECT_EQ(board->front().distance, 12.5);

    // The stored save has no number: the first numbered one stores, and puts the next ones in order.
    EXPECT_EQ(storage->saveDocumentOfToken("token", 7, "third", 5), Lookup::Found);
    // 4 is not above the stored 5, so nothing is written. The answer is Found all the same: it
    // does not tell whether the document changed.
    EXPECT_EQ(storage->saveDocumentOfToken("token", 7, "late", 4), Lookup::Found);
    // Closed first, so that the next open reads the number from the file and not from anything
    // held in memory.
    storage.reset();
    storage = Storage::open(path, Logger([](const std::string&) {}), error);
    ASSERT_TRUE(storage) << error;
    ASSERT_EQ(storage->loadDocument(7, document), Lookup::Found);
    EXPECT_EQ(document, "third");
    // The two are "first" and the "second" that "third" replaced; a stored "late" would have made
    // three.
    EXPECT_EQ(storage->history(7)->size(), 2u);
    // An equal number is old too: 5 against the 5 kept over the reopening leaves "third" in place.
    EXPECT_EQ(storage->saveDocumentOfToken("token", 7, "late", 5), Lookup::Found);
    ASSERT_EQ(storage->loadDocument(7, document), Lookup::Found);
    EXPECT_EQ(document, "third");
}

} // namespace
} // namespace rovix::server
