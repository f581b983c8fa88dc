/*
 * Runs one prepared statement over and over: reset() clears the last run, bind() fills the
 * parameters, and step() moves to the next row, which the column readers then read. A failed
 * prepare leaves a null handle, which valid() reports.
 */
#include "Statement.h"

namespace rovix::server {

Statement::Statement(sqlite3* db, const char* sql) {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &_statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(_statement);
        _statement = nullptr;
    }
}

Statement::~Statement() {
    sqlite3_finalize(_statement);
}

void Statement::reset() {
    sqlite3_reset(_statement);
    sqlite3_clear_bindings(_statement);
    _failed = false;
}

void Statement::bind(int index, std::int64_t value) {
    sqlite3_bind_int64(_statement, index, value);
}

void Statement::bind(int index, double value) {
    sqlite3_bind_double(_statement, index, value);
}

void Statement::bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT has SQLite copy the bytes during this call, so the view's text may go away
    // before step() runs.
    sqlite3_bind_text(_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

bool Statement::step() {
    const int result = sqlite3_step(_statement);
    if (result == SQLITE_ROW)
        return true;
    _failed = result != SQLITE_DONE;
    return false;
}

std::int64_t Statement::integer(int column) const {
    return sqlite3_column_int64(_statement, column);
}

double Statement::real(int column) const {
    return sqlite3_column_double(_statement, column);
}

std::string Statement::text(int column) const {
    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(_statement, column));
    // Asked after the blob call, which may convert the value and so change its size. A NULL and an
    // empty value both come back as an empty string.
    const int size = sqlite3_column_bytes(_statement, column);
    return bytes ? std::string(bytes, static_cast<std::size_t>(size)) : std::string();
}

} // namespace rovix::server
