#include "Checkpointer.h"

#include <chrono>

namespace rovix::server {

namespace {

// Often enough that the log stays a few megabytes at thousands of saves a second.
constexpr std::chrono::milliseconds kInterval{100};

} // namespace

Checkpointer::Checkpointer(std::unique_ptr<Database> db) : db_(std::move(db)), thread_([this] { loop(); }) {}

Checkpointer::~Checkpointer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    thread_.join();
}

void Checkpointer::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_.wait_for(lock, kInterval, [this] { return stopping_; })) {
        lock.unlock();
        // Passive: never waits for the writer or a reader; what it cannot copy now, the next round copies.
        db_->exec("PRAGMA wal_checkpoint(PASSIVE)");
        lock.lock();
    }
}

} // namespace rovix::server
