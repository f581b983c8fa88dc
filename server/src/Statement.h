#pragma once

#include <cstdint>
#include <sqlite3.h>
#include <string>
#include <string_view>

namespace rovix::server {

// One prepared SQLite statement. Parameters are bound, never spliced into the SQL text.
class Statement {
public:
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool valid() const { return _statement != nullptr; }
    // Clears the last run and its parameters, ready for new ones.
    void reset();

    // Parameters count from 1, as in SQLite.
    void bind(int index, std::int64_t value);
    void bind(int index, double value);
    void bind(int index, std::string_view text);

    // True while a row is there to read; false when done or failed (then failed() says so).
    bool step();
    bool failed() const { return _failed; }

    std::int64_t integer(int column) const;
    double real(int column) const;
    std::string text(int column) const;

private:
    sqlite3_stmt* _statement = nullptr;
    bool _failed = false;
};

} // namespace rovix::server
