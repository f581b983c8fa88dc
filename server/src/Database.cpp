#include "Database.h"

#include <algorithm>

namespace rovix::server {

namespace {

// How long a connection waits for another one's lock (a checkpoint, a schema change) before it fails.
constexpr int kBusyTimeoutMs = 5000;

} // namespace

std::unique_ptr<Database> Database::open(const std::string& path, std::string& error) {
    sqlite3* handle = nullptr;
    // NOMUTEX turns off SQLite's own locking of the connection, so callers must keep to one thread
    // at a time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &handle, flags, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails; it carries the message and
        // still has to be closed.
        error = "database " + path + ": " + (handle ? sqlite3_errmsg(handle) : "cannot be opened");
        sqlite3_close(handle);
        return nullptr;
    }
    std::unique_ptr<Database> db(new Database(handle));
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    sqlite3_extended_result_codes(handle, 1);
    if (!db->exec("PRAGMA synchronous=FULL") || !db->exec("PRAGMA foreign_keys=ON")) {
        error = "database " + path + ": " + db->lastError();
        return nullptr;
    }
    // The journal mode is answered, not failed, when it cannot be had (a file system without shared memory).
    bool wal = false;
    {
        auto journal = db->query("PRAGMA journal_mode=WAL");
        wal = journal && journal->step() && journal->text(0) == "wal";
    }
    if (!wal) {
        error = "database " + path + ": WAL mode is not available (" + db->lastError() + ")";
        return nullptr;
    }
    return db;
}

Database::~Database() {
    // Members are destroyed only after this body, so the statements are dropped here first:
    // sqlite3_close refuses a connection that still has unfinalized ones.
    _statements.clear();
    sqlite3_close(_db);
}

void Database::setBusyTimeout(std::chrono::milliseconds wait) {
    // Zero would turn the wait off entirely; a lock is then still tried once.
    sqlite3_busy_timeout(_db, std::max(1, static_cast<int>(wait.count())));
}

bool Database::exec(const char* sql) {
    return sqlite3_exec(_db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

Database::Query Database::query(const char* sql) {
    auto& statement = _statements[sql];
    // A statement that did not prepare stays in the map but is tried again on the next call.
    if (!statement || !statement->valid())
        statement = std::make_unique<Statement>(_db, sql);
    if (!statement->valid())
        return Query(nullptr);
    statement->reset();
    return Query(statement.get());
}

int Database::checkpoint() {
    int logPages = 0;
    int copiedPages = 0;
    const int result =
        sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copiedPages);
    return result == SQLITE_OK ? copiedPages : -1;
}

void Database::onCommit(std::function<void(int logPages)> listener) {
    _commitListener = std::move(listener);
    // The hook runs inside the committing call, on that thread. A result other than SQLITE_OK
    // would make the statement report an error although its commit stands.
    sqlite3_wal_hook(
        _db,
        [](void* self, sqlite3*, const char*, int pages) {
            static_cast<Database*>(self)->_commitListener(pages);
            return SQLITE_OK;
        },
        this);
}

std::string Database::lastError() const {
    return sqlite3_errmsg(_db);
}

} // namespace rovix::server
