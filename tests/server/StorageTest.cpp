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
    auto storage = Storage::open(dir.file("server.db"), Logger([](const std::string&) {}), error);
    ASSERT_TRUE(storage) << error;
    std::vector<std::int64_t> players;
    for (int i = 0; i < kPlayers; ++i) {
        const auto player = storage->signIn("device-" + std::to_string(i), "P", "token-" + std::to_string(i));
        ASSERT_TRUE(player);
        players.push_back(player->id);
    }

    std::atomic<int> failed{0};
    std::vector<std::thread> savers;
    for (const std::int64_t player : players) {
        savers.emplace_back([&, player] {
            for (int save = 0; save < kSavesEach; ++save) {
                if (!storage->saveDocument(player,
                                           std::string(kDocumentBytes, static_cast<char>('a' + save % 26))))
                    ++failed;
            }
        });
    }
    for (auto& saver : savers)
        saver.join();
    EXPECT_EQ(failed, 0);

    // Without a checkpoint the log would hold every page written: kPlayers * kSavesEach * 8 pages (75 MiB).
    const std::uintmax_t logBytes = std::filesystem::file_size(dir.file("server.db-wal"));
    EXPECT_LT(logBytes, 2 * Checkpointer::kMaxLogPages * kPageBytes) << logBytes << " bytes of log";

    std::string document;
    ASSERT_EQ(storage->loadDocument(players.back(), document), Lookup::Found);
    EXPECT_EQ(document, std::string(kDocumentBytes, static_cast<char>('a' + (kSavesEach - 1) % 26)));
}

} // namespace
} // namespace rovix::server
