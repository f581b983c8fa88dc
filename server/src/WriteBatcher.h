#pragma once

#include "Database.h"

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
class WriteBatcher {
public:
    // A write: true when it did what it should. A failed write is rolled back alone; the others still commit.
    using Write = std::function<bool(Database& db)>;

    explicit WriteBatcher(std::unique_ptr<Database> db);
    ~WriteBatcher(); // finishes the queued writes, then stops

    // Blocks until the write's transaction is committed (true) or until it or the commit failed (false).
    bool run(Write write);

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
