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
        Lease(ReaderPool* pool, std::unique_ptr<Database> db) : pool_(pool), db_(std::move(db)) {}
        Lease(Lease&&) = default;
        ~Lease();
        explicit operator bool() const { return db_ != nullptr; }
        Database* operator->() const { return db_.get(); }

    private:
        ReaderPool* pool_;
        std::unique_ptr<Database> db_;
    };

    explicit ReaderPool(std::string path) : path_(std::move(path)) {}
    // An idle connection, or a new one; empty (and error set) when none can be opened.
    Lease acquire(std::string& error);

private:
    void giveBack(std::unique_ptr<Database> db);

    std::string path_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Database>> idle_;
};

} // namespace rovix::server
