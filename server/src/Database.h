#pragma once

#include "Statement.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <sqlite3.h>
#include <string>

namespace rovix::server {

// One SQLite connection in WAL mode with full syncs, so a commit is on disk when it returns. A connection is
// used by one thread at a time; it keeps its prepared statements for reuse.
class Database {
public:
    // Nothing, with the reason in error, when the file cannot be opened or set up.
    static std::unique_ptr<Database> open(const std::string& path, std::string& error);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // A cached statement while it is used: reset when the query goes, so no finished read keeps its snapshot
    // (a connection back in the pool would otherwise go on seeing old data).
    class Query {
    public:
        explicit Query(Statement* statement) : _statement(statement) {}
        Query(Query&& other) noexcept : _statement(other._statement) { other._statement = nullptr; }
        Query& operator=(Query&&) = delete;
        ~Query() {
            if (_statement)
                _statement->reset();
        }
        explicit operator bool() const { return _statement != nullptr; }
        Statement* operator->() const { return _statement; }

    private:
        Statement* _statement;
    };

    bool exec(const char* sql);
    // How long a statement waits for another connection's lock before it fails (5 s when opened).
    void setBusyTimeout(std::chrono::milliseconds wait);
    // The cached statement for this SQL, ready for parameters; empty when it does not prepare.
    Query query(const char* sql);
    std::string lastError() const;

    // Copies what it can of the write-ahead log into the database file, waiting for no one: what a reader
    // still needs or a checkpoint in progress holds stays for the next one. Answers how many pages from the
    // log's start are copied now, or -1 when no checkpoint could run.
    int checkpoint();

    // Called after each commit with the number of pages the write-ahead log now holds. Setting it turns off
    // SQLite's own checkpoints on commit.
    void onCommit(std::function<void(int logPages)> listener);

private:
    explicit Database(sqlite3* db) : _db(db) {}

    sqlite3* _db;
    std::function<void(int)> _commitListener;
    std::map<std::string, std::unique_ptr<Statement>> _statements;
};

} // namespace rovix::server
