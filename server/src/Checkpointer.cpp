#include "Checkpointer.h"

#include <algorithm>

namespace rovix::server {

Checkpointer::Checkpointer(std::unique_ptr<Database> db) : _db(std::move(db)), _thread([this] { loop(); }) {}

Checkpointer::~Checkpointer() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    _thread.join();
}

void Checkpointer::afterCommit(Database& writer, int logPages) {
    if (logPages >= kMaxLogPages) {
        // Most of the log is copied already: this copies the last commits, and the next write starts it over.
        copied(writer.checkpoint());
        return;
    }
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (logPages < _copiedPages)
            _copiedPages = 0; // the log has started over
        if (_due || logPages - _copiedPages < kPagesBeforeCheckpoint)
            return;
        _due = true;
    }
    _wake.notify_one();
}

void Checkpointer::copied(int pages) {
    std::lock_guard<std::mutex> lock(_mutex);
    _copiedPages = std::max(_copiedPages, pages);
}

void Checkpointer::loop() {
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stopping || _due; });
        if (_stopping)
            return;
        lock.unlock();
        const int pages = _db->checkpoint();
        lock.lock();
        _due = false;
        _copiedPages = std::max(_copiedPages, pages);
    }
}

} // namespace rovix::server
