#pragma once

#include "Database.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace rovix::server {

// Connections for reads, lent out one per worker at a time. In WAL mode readers never wait for the writer and
// always see the last commit.
class ReaderPool {
public:
    // Returns its connection to the pool when it goes.
    class Lease {
    public:
        Lease(ReaderPool* pool, std::unique_ptr<Database> db) : _pool(pool), _db(std::move(db)) {}
        Lease(Lease&&) = default;
        ~Lease();
        explicit operator bool() const { return _db != nullptr; }
        Database* operator->() const { return _db.get(); }

    private:
        ReaderPool* _pool;
        std::unique_ptr<Database> _db;
    };

    explicit ReaderPool(std::string path) : _path(std::move(path)) {}
    // An idle connection, or a new one; empty (and error set) when none can be opened.
    Lease acquire(std::string& error);

private:
    void giveBack(std::unique_ptr<Database> db);

    std::string _path;
    std::mutex _mutex;
    std::vector<std::unique_ptr<Database>> _idle;
};

} // namespace rovix::server
