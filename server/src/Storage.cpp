/*
 * Chooses the storage engine from the form of one string and holds the small helpers that both
 * engines inherit. The URI test in isPostgresUri decides twice: in open, which engine gets the
 * string, and in describe, whether the text must be rebuilt before it is shown.
 */
#include "Storage.h"

#include "PostgresStorage.h"
#include "SqliteStorage.h"

#include <ctime>
#include <libpq-fe.h>

namespace rovix::server {

std::unique_ptr<Storage> Storage::open(const std::string& database, Logger logger, std::string& error) {
    if (isPostgresUri(database))
        return PostgresStorage::open(database, std::move(logger), error);
    return SqliteStorage::open(database, std::move(logger), error);
}

void Storage::logFailure(const char* what, const std::string& reason) const {
    std::string line = std::string("storage: cannot ") + what + ": " + reason;
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    _logger.line(line);
}

std::int64_t Storage::now() {
    return static_cast<std::int64_t>(std::time(nullptr));
}

bool Storage::isPostgresUri(const std::string& database) {
    return database.rfind("postgresql://", 0) == 0 || database.rfind("postgres://", 0) == 0;
}

std::string Storage::describe(const std::string& database) {
    if (!isPostgresUri(database))
        return database;
    // Rebuilt from the URI's parts, so that a password in it, wherever it stands, is not repeated.
    char* failure = nullptr;
    // Parses only, without connecting. The failure text is freed unused, since it may quote parts
    // of the URI.
    PQconninfoOption* options = PQconninfoParse(database.c_str(), &failure);
    if (!options) {
        PQfreemem(failure);
        return "postgresql://(unreadable URI)";
    }
    std::string host;
    std::string port;
    std::string name;
    std::string user;
    // The array ends at a null keyword, and values are copied because PQconninfoFree releases
    // them.
    for (PQconninfoOption* option = options; option->keyword; ++option) {
        if (!option->val)
            continue;
        const std::string keyword = option->keyword;
        if (keyword == "host")
            host = option->val;
        else if (keyword == "port")
            port = option->val;
        else if (keyword == "dbname")
            name = option->val;
        else if (keyword == "user")
            user = option->val;
    }
    PQconninfoFree(options);
    // A host that starts with a slash is the folder of a Unix socket.
    const bool socketFolder = !host.empty() && host.front() == '/';
    std::string text = "postgresql://" + (user.empty() ? "" : user + "@") + (socketFolder ? "" : host);
    if (!port.empty())
        text += ":" + port;
    text += "/" + name;
    if (socketFolder)
        text += "?host=" + host;
    return text;
}

} // namespace rovix::server
