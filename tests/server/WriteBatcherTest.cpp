/*
 * Runs WriteBatcher against a real database file and checks the answer that each run() call gives
 * its caller. The fixture creates the table, then hands its only connection to the batcher, so the
 * tests write through run() and count rows through a second connection. That split lets a test
 * compare what the batcher answered with what was really committed. The cases cover concurrent
 * callers, a write that fails by itself or on a constraint, and deadlines that pass before a write
 * starts.
 */
#include "WriteBatcher.h"

#include "ServerFixture.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace rovix::server {
namespace {

class WriteBatcherTest : public ::testing::Test {
protected:
    // The table has to be created before the move: afterwards `db` is empty and the connection
    // belongs to the batcher.
    void SetUp() override {
        std::string error;
        auto db = Database::open(_dir.file("batch.db"), error);
        ASSERT_TRUE(db) << error;
        ASSERT_TRUE(db->exec("CREATE TABLE rows (id INTEGER PRIMARY KEY, value TEXT NOT NULL)"));
        _batcher = std::make_unique<WriteBatcher>(std::move(db));
    }

    // Reports success through failed() rather than through step(), whose result countRows() uses
    // to tell whether a row came back. A duplicate id therefore makes this return false, which
    // run() sees as a failed write.
    static bool insert(Database& db, std::int64_t id, const std::string& value) {
        auto query = db.query("INSERT INTO rows (id, value) VALUES (?1, ?2)");
        if (!query)
            return false;
        query->bind(1, id);
        query->bind(2, value);
        query->step();
        return !query->failed();
    }

    // Opens the file anew, so rows of a transaction still open in the batcher are not counted. A
    // count that cannot be read gives -1, which no expectation mistakes for an empty table.
    std::int64_t countRows() {
        std::string error;
        auto reader = Database::open(_dir.file("batch.db"), error);
        auto query = reader->query("SELECT count(*) FROM rows");
        return query && query->step() ? query->integer(0) : -1;
    }

    // Declared before `_batcher` and so destroyed after it: the batcher goes first, while the
    // directory object of its database file still exists.
    test::TempDir _dir;
    std::unique_ptr<WriteBatcher> _batcher;
};

TEST_F(WriteBatcherTest, ConcurrentWritesAreAllCommittedWhenAnswered) {
    constexpr int kThreads = 16;
    constexpr int kWritesEach = 25;
    std::atomic<int> succeeded{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kWritesEach; ++i) {
                // The ids never collide, since `i` stays below 1000: thread 3 writes 3000 to 3024.
                // A failure here cannot come from the primary key.
                if (_batcher->run([&](Database& db) { return insert(db, t * 1000 + i, "v"); }))
                    ++succeeded;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(succeeded, kThreads * kWritesEach);
    // Read through another connection: answered means committed.
    EXPECT_EQ(countRows(), kThreads * kWritesEach);
}

TEST_F(WriteBatcherTest, FailedWriteIsRolledBackAloneAndOthersInItsBatchCommit) {
    constexpr int kThreads = 8;
    std::vector<std::thread> threads;
    // Each thread writes its own int without a lock. A vector<bool> would pack neighbours into
    // shared storage and make these writes race. The initial -1 differs from both answers, 0 and
    // 1.
    std::vector<int> results(kThreads, -1);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            results[static_cast<std::size_t>(t)] = _batcher->run([&](Database& db) {
                // The odd writes insert a row and then fail: their row must not survive.
                const bool inserted = insert(db, t, "v");
                return inserted && t % 2 == 0;
            });
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(results[static_cast<std::size_t>(t)], t % 2 == 0 ? 1 : 0) << "write " << t;
    // Ids 0, 2, 4 and 6 stay, so 4 of the 8 rows are expected.
    EXPECT_EQ(countRows(), kThreads / 2);
}

// The second write reuses primary key 1 and fails; the third shows that the batcher goes on
// working after it. Ids 1 and 2 remain.
TEST_F(WriteBatcherTest, ConstraintViolationFailsOnlyThatWrite) {
    ASSERT_TRUE(_batcher->run([](Database& db) { return insert(db, 1, "first"); }));
    EXPECT_FALSE(_batcher->run([](Database& db) { return insert(db, 1, "again"); }));
    EXPECT_TRUE(_batcher->run([](Database& db) { return insert(db, 2, "second"); }));
    EXPECT_EQ(countRows(), 2);
}

TEST_F(WriteBatcherTest, WriteStillQueuedAtItsDeadlineFailsThenAndIsNeverRun) {
    std::atomic<bool> slowDone{false};
    std::thread slow([&] {
        _batcher->run([&](Database& db) {
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            slowDone = true;
            return insert(db, 1, "slow");
        });
    });
    // The late write is queued at about 100 ms with its deadline near 300 ms, while the slow one
    // sleeps until about 800 ms. That leaves some 500 ms for a loaded machine.
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // the slow write holds the writer
    std::atomic<bool> lateRan{false};
    const bool late = _batcher->run(
        [&](Database& db) {
            lateRan = true;
            return insert(db, 2, "late");
        },
        WriteBatcher::Clock::now() + std::chrono::milliseconds(200));
    // Must be read before the join, after which `slowDone` is true whatever the order of the
    // answers was.
    const bool answeredBeforeTheSlowOne = !slowDone;
    slow.join();
    EXPECT_FALSE(late);
    EXPECT_TRUE(answeredBeforeTheSlowOne);
    // The writer is idle again: a write after it has run, and the late one never did.
    EXPECT_TRUE(_batcher->run([](Database& db) { return insert(db, 3, "after"); }));
    EXPECT_FALSE(lateRan);
    EXPECT_EQ(countRows(), 2);
}

// A write that begins past its deadline is not run, even when its batch is under way.
TEST_F(WriteBatcherTest, WriteWhoseDeadlinePassesInItsBatchIsNotRun) {
    std::atomic<bool> ran{false};
    EXPECT_FALSE(_batcher->run(
        [&](Database& db) {
            ran = true;
            return insert(db, 1, "late");
        },
        WriteBatcher::Clock::now() - std::chrono::milliseconds(1)));
    EXPECT_FALSE(ran);
    EXPECT_EQ(countRows(), 0);
}

} // namespace
} // namespace rovix::server
