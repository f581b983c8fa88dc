#pragma once

#include "Database.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace rovix::server {

// Runs every write on one connection and thread, and lets the writes that arrive together share one durable
// commit: while a commit is being synced, the next writes queue up and go into the following transaction.
// A full sync costs far more than the writes themselves, so this is what lets many saves a second be durable.
// Each write has a deadline: one still queued when it passes is never run, and its caller is answered then.
class WriteBatcher {
public:
    using Clock = std::chrono::steady_clock;
    // A write: true when it did what it should. A failed write is rolled back alone; the others still commit.
    using Write = std::function<bool(Database& db)>;

    // How long a transaction waits at most for a lock that another connection holds (a schema change, a
    // backup), whatever its writes' deadlines.
    static constexpr std::chrono::milliseconds kLongestLockWait{5000};

    explicit WriteBatcher(std::unique_ptr<Database> db);
    ~WriteBatcher(); // finishes the queued writes, then stops

    // Blocks until the write's transaction is committed (true) or until it or the commit failed (false). A
    // write not begun by the deadline fails at the deadline and is never run; one begun before it is
    // finished, and answered once its transaction is committed or rolled back.
    bool run(Write write, Clock::time_point deadline = Clock::time_point::max());

private:
    struct Pending;

    void loop();
    void commitBatch(std::deque<Pending*>& batch);

    std::unique_ptr<Database> _db;
    std::mutex _mutex;
    std::condition_variable _queued;
    std::deque<Pending*> _queue;
    bool _stopping = false;
    std::thread _thread;
};

} // namespace rovix::server
