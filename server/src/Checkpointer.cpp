#include "Checkpointer.h"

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
    if (logPages < kPagesBeforeCheckpoint)
        return;
    if (logPages >= kMaxLogPages)
        writer.checkpoint(); // most of the log is copied already: this copies the last commits
    {
        std::lock_guard<std::mutex> lock(mutex_);
        due_ = true;
    }
    wake_.notify_one();
}

void Checkpointer::loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || due_; });
        if (stopping_)
            return;
        due_ = false;
        lock.unlock();
        db_->checkpoint();
        lock.lock();
    }
}

} // namespace rovix::server
