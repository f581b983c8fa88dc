#include "ReaderPool.h"

namespace rovix::server {

ReaderPool::Lease::~Lease() {
    if (db_)
        pool_->giveBack(std::move(db_));
}

ReaderPool::Lease ReaderPool::acquire(std::string& error) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!idle_.empty()) {
            auto db = std::move(idle_.back());
            idle_.pop_back();
            return Lease(this, std::move(db));
        }
    }
    auto db = Database::open(path_, error);
    if (db)
        db->exec("PRAGMA query_only=ON");
    return Lease(this, std::move(db));
}

void ReaderPool::giveBack(std::unique_ptr<Database> db) {
    std::lock_guard<std::mutex> lock(mutex_);
    idle_.push_back(std::move(db));
}

} // namespace rovix::server
