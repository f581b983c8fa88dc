#include "WriteBatcher.h"

#include <algorithm>

namespace rovix::server {

namespace {

// Enough to share a commit among every worker; a bound keeps one transaction from growing without end.
constexpr std::size_t kMaxBatch = 512;

} // namespace

struct WriteBatcher::Pending {
    Write write;
    Clock::time_point deadline;
    // Taken off the queue into a batch: from then on the caller waits for the batch.
    bool taken = false;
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

bool WriteBatcher::run(Write write, Clock::time_point deadline) {
    Pending pending;
    pending.write = std::move(write);
    pending.deadline = deadline;
    std::unique_lock<std::mutex> lock(_mutex);
    if (_stopping)
        return false;
    _queue.push_back(&pending);
    _queued.notify_one();
    const auto finished = [&] { return pending.done; };
    if (deadline != Clock::time_point::max() && !pending.finished.wait_until(lock, deadline, finished) &&
        !pending.taken) {
        // Still queued at its deadline: it leaves the queue unrun.
        _queue.erase(std::find(_queue.begin(), _queue.end(), &pending));
        return false;
    }
    // Done, or taken into a batch before its deadline: the batch is waited for.
    pending.finished.wait(lock, finished);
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
            batch.back()->taken = true;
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
    // The transaction waits for another connection's lock no longer than the first deadline of the writes
    // still in time; when none is, nothing begins.
    const Clock::time_point start = Clock::now();
    Clock::time_point firstDeadline = Clock::time_point::max();
    bool anyInTime = false;
    for (const Pending* pending : batch) {
        if (pending->deadline > start) {
            anyInTime = true;
            firstDeadline = std::min(firstDeadline, pending->deadline);
        }
    }
    if (!anyInTime)
        return;
    auto lockWait = kLongestLockWait;
    if (firstDeadline != Clock::time_point::max())
        lockWait =
            std::min(lockWait, std::chrono::duration_cast<std::chrono::milliseconds>(firstDeadline - start));
    _db->setBusyTimeout(lockWait);
    if (!_db->exec("BEGIN IMMEDIATE"))
        return; // every write of the batch fails
    for (Pending* pending : batch) {
        if (Clock::now() >= pending->deadline)
            continue; // too late to begin: it fails, unrun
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
