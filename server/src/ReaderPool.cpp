/*
 * Lends out read connections: acquire() reuses the one returned last or opens another when none is
 * idle, and a lease's destructor hands its connection back for the next caller.
 */
#include "ReaderPool.h"

namespace rovix::server {

ReaderPool::Lease::~Lease() {
    // A lease that was moved from, or whose open failed, holds null and returns nothing.
    if (_db)
        _pool->giveBack(std::move(_db));
}

ReaderPool::Lease ReaderPool::acquire(std::string& error) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_idle.empty()) {
            auto db = std::move(_idle.back());
            _idle.pop_back();
            return Lease(this, std::move(db));
        }
    }
    auto db = Database::open(_path, error);
    // Set once per connection; SQLite then refuses writes on it.
    if (db)
        db->exec("PRAGMA query_only=ON");
    return Lease(this, std::move(db));
}

void ReaderPool::giveBack(std::unique_ptr<Database> db) {
    std::lock_guard<std::mutex> lock(_mutex);
    _idle.push_back(std::move(db));
}

} // namespace rovix::server
