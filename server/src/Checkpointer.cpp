#include "Checkpointer.h"

#include <algorithm>

namespace rovix::server {

Checkpointer::Checkpointer(std::unique_ptr<Database> db) : db_(std::move(db)), thread_([this] { loop(); }) {}

Checkpointer::~Checkpointer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Checkpointer::afterCommit(Database& writer, int logPages) {
    if (logPages >= kMaxLogPages) {
        // Most of the log is copied already: this copies the last commits, and the next write starts it over.
        copied(writer.checkpoint());
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (logPages < copiedPages_)
            copiedPages_ = 0; // the log has started over
        if (due_ || logPages - copiedPages_ < kPagesBeforeCheckpoint)
            return;
        due_ = true;
    }
    wake_.notify_one();
}

void Checkpointer::copied(int pages) {
    std::lock_guard<std::mutex> lock(mutex_);
    copiedPages_ = std::max(copiedPages_, pages);
}

void Checkpointer::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || due_; });
        if (stopping_)
            return;
        lock.unlock();
        const int pages = db_->checkpoint();
        lock.lock();
        due_ = false;
        copiedPages_ = std::max(copiedPages_, pages);
    }
}

} // namespace rovix::server
