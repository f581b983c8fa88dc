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

WriteBatcher::WriteBatcher(std::unique_ptr<Database> db) : db_(std::move(db)), thread_([this] { loop(); }) {}

WriteBatcher::~WriteBatcher() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    queued_.notify_all();
    thread_.join();
}

bool WriteBatcher::run(Write write) {
    Pending pending;
    pending.write = std::move(write);
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopping_)
        return false;
    queue_.push_back(&pending);
    queued_.notify_one();
    pending.finished.wait(lock, [&] { return pending.done; });
    return pending.succeeded;
}

void WriteBatcher::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        queued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
        if (queue_.empty())
            return; // stopping, and nothing is left to write
        std::deque<Pending*> batch;
        while (!queue_.empty() && batch.size() < kMaxBatch) {
            batch.push_back(queue_.front());
            queue_.pop_front();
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
    if (!db_->exec("BEGIN IMMEDIATE"))
        return; // every write of the batch fails
    for (Pending* pending : batch) {
        db_->exec("SAVEPOINT write");
        pending->succeeded = pending->write(*db_);
        if (!pending->succeeded)
            db_->exec("ROLLBACK TO write");
        db_->exec("RELEASE write");
    }
    if (!db_->exec("COMMIT")) {
        db_->exec("ROLLBACK");
        for (Pending* pending : batch)
            pending->succeeded = false;
    }
}

} // namespace rovix::server
