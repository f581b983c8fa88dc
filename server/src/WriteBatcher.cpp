#include "WriteBatcher.h"

namespace rovix::server {

namespace {

// Enough to share a commit among every worker; a bound keeps one transaction from growing without end.
constexpr std::size_t kMaxBatch = 512;

} // namespace

struct WriteBatcher::Pending {
    Write write;
    bool done = false;
    bool succeeded = false;
    // Each waiter has its own, so a commit wakes only the writes it finished, not every write still queued.
    std::condition_variable finished;
};

WriteBatcher::WriteBatcher(std::unique_ptr<Database> db) : _db(std::move(db)), _thread([this] { loop(); }) {}

WriteBatcher::~WriteBatcher() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _queued.notify_all();
    _thread.join();
}

bool WriteBatcher::run(Write write) {
    Pending pending;
    pending.write = std::move(write);
    std::unique_lock<std::mutex> lock(_mutex);
    if (_stopping)
        return false;
    _queue.push_back(&pending);
    _queued.notify_one();
    pending.finished.wait(lock, [&] { return pending.done; });
    return pending.succeeded;
}

void WriteBatcher::loop() {
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _queued.wait(lock, [&] { return _stopping || !_queue.empty(); });
        if (_queue.empty())
            return; // stopping, and nothing is left to write
        std::deque<Pending*> batch;
        while (!_queue.empty() && batch.size() < kMaxBatch) {
            batch.push_back(_queue.front());
            _queue.pop_front();
        }
        lock.unlock();
        commitBatch(batch);
        lock.lock();
        // Notified under the lock: a waiter that wakes by itself and sees done must not leave, taking its
        // condition variable along, before the notification is through.
        for (Pending* pending : batch) {
            pending->done = true;
            pending->finished.notify_one();
        }
    }
}

void WriteBatcher::commitBatch(std::deque<Pending*>& batch) {
    if (!_db->exec("BEGIN IMMEDIATE"))
        return; // every write of the batch fails
    for (Pending* pending : batch) {
        _db->exec("SAVEPOINT write");
        pending->succeeded = pending->write(*_db);
        if (!pending->succeeded)
            _db->exec("ROLLBACK TO write");
        _db->exec("RELEASE write");
    }
    if (!_db->exec("COMMIT")) {
        _db->exec("ROLLBACK");
        for (Pending* pending : batch)
            pending->succeeded = false;
    }
}

} // namespace rovix::server
