#include "PostgresStorage.h"

#include "RequestDeadline.h"

#include <pqxx/pqxx>
#include <thread>

namespace rovix::server {

namespace {

// Each step brings the schema from the version before it to its own. A server refuses a database whose
// version is past the last one it knows.
const char* const kMigrations[] = {
    // 1: players, their tokens, their game data and their best distances.
    R"sql(
CREATE TABLE players (
    id BIGSERIAL PRIMARY KEY,
    device_hash TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    created_at BIGINT NOT NULL
);
CREATE TABLE tokens (
    token_hash TEXT PRIMARY KEY,
    player_id BIGINT NOT NULL REFERENCES players(id),
    created_at BIGINT NOT NULL
);
CREATE INDEX tokens_by_player ON tokens(player_id);
CREATE TABLE game_data (
    player_id BIGINT PRIMARY KEY REFERENCES players(id),
    document TEXT NOT NULL,
    updated_at BIGINT NOT NULL
);
CREATE TABLE best_distances (
    player_id BIGINT NOT NULL REFERENCES players(id),
    mode INTEGER NOT NULL,
    distance DOUBLE PRECISION NOT NULL,
    updated_at BIGINT NOT NULL,
    PRIMARY KEY (player_id, mode)
);
CREATE INDEX best_by_mode ON best_distances(mode, distance DESC, updated_at);
)sql",
    // 2: the documents that saves replaced.
    R"sql(
CREATE TABLE game_data_history (
    id BIGSERIAL PRIMARY KEY,
    player_id BIGINT NOT NULL REFERENCES players(id),
    document TEXT NOT NULL,
    saved_at BIGINT NOT NULL
);
CREATE INDEX history_by_player ON game_data_history(player_id, id);
)sql",
    // 3: the history in 20 slots per player, each save overwriting the oldest in place: no row is ever
    // deleted, so saves leave no dead rows or index entries behind for the next ones to step over.
    // game_data.kept_count counts the documents a player's saves have kept; the next one goes to slot
    // kept_count % 20. The revision ids stay as they were; new ones still come from the table's sequence.
    R"sql(
DELETE FROM game_data_history WHERE id IN (SELECT id FROM (SELECT id, row_number() OVER
    (PARTITION BY player_id ORDER BY id DESC) AS age FROM game_data_history) AS aged WHERE age > 20);
ALTER TABLE game_data_history ADD COLUMN slot INTEGER;
UPDATE game_data_history SET slot = ranked.slot FROM (SELECT id, row_number() OVER
    (PARTITION BY player_id ORDER BY id) - 1 AS slot FROM game_data_history) AS ranked
    WHERE game_data_history.id = ranked.id;
ALTER TABLE game_data_history ALTER COLUMN slot SET NOT NULL;
ALTER TABLE game_data_history DROP CONSTRAINT game_data_history_pkey;
DROP INDEX history_by_player;
ALTER TABLE game_data_history ADD PRIMARY KEY (player_id, slot);
ALTER TABLE game_data ADD COLUMN kept_count BIGINT NOT NULL DEFAULT 0;
UPDATE game_data SET kept_count = (SELECT count(*) FROM game_data_history
    WHERE game_data_history.player_id = game_data.player_id);
)sql",
    // 4: the number of the player's stored save, which puts a device's saves in order (none for a save
    // that came without one).
    R"sql(
ALTER TABLE game_data ADD COLUMN save_number BIGINT;
)sql",
};
static_assert(Storage::kHistoryLength == 20, "migration 3 lays out 20 history slots per player");
constexpr int kSchemaVersion = static_cast<int>(std::size(kMigrations));

// A save in one statement, so in one round trip and its own transaction. `previous` locks the player's
// game-data row and reads its latest committed version (FOR UPDATE waits for a save in progress and then sees
// its result), so saves of one player take turns and each keeps exactly the document it replaced, in the slot
// after the one kept before. A save numbered $5 replaces the document only when the stored save's number is
// lower (or there is none); otherwise it is old news and stores nothing. A player's first save inserts the
// row; when a first save through another connection got there first, nothing is stored: the caller runs the
// statement again, which then finds the row. Nothing at all happens unless `owner`, a query, has a row: it is
// where a save checks its token. Answers whether the owner was found, whether a document was stored and
// whether the save was old news.
std::string saveStatement(const char* owner) {
    return std::string("WITH owner AS (") + owner +
           "),"
           " previous AS ("
           "  SELECT player_id, document, updated_at, kept_count, save_number FROM game_data"
           "  WHERE player_id = $1 AND EXISTS (SELECT 1 FROM owner) FOR UPDATE),"
           " old_news AS ("
           "  SELECT 1 FROM previous WHERE $5::bigint IS NOT NULL AND save_number >= $5::bigint),"
           " replaced AS ("
           "  UPDATE game_data SET document = $2, updated_at = $3, kept_count = previous.kept_count"
           "   + CASE WHEN previous.document <> $2 THEN 1 ELSE 0 END,"
           "   save_number = coalesce($5::bigint, previous.save_number)"
           "  FROM previous WHERE game_data.player_id = previous.player_id"
           "   AND NOT EXISTS (SELECT 1 FROM old_news)"
           "  RETURNING previous.document, previous.updated_at, previous.kept_count),"
           " first_save AS ("
           "  INSERT INTO game_data (player_id, document, updated_at, save_number)"
           "  SELECT $1, $2, $3, $5::bigint"
           "  WHERE EXISTS (SELECT 1 FROM owner) AND NOT EXISTS (SELECT 1 FROM previous)"
           "  ON CONFLICT (player_id) DO NOTHING RETURNING player_id),"
           " kept AS ("
           "  INSERT INTO game_data_history (player_id, slot, document, saved_at)"
           "  SELECT $1, kept_count % $4, document, updated_at FROM replaced WHERE document <> $2"
           "  ON CONFLICT (player_id, slot) DO UPDATE"
           "  SET id = excluded.id, document = excluded.document, saved_at = excluded.saved_at)"
           " SELECT EXISTS (SELECT 1 FROM owner),"
           " (SELECT count(*) FROM replaced) + (SELECT count(*) FROM first_save) = 1,"
           " EXISTS (SELECT 1 FROM old_news)";
}

const struct {
    const char* name;
    std::string sql;
} kStatements[] = {
    {"sign_in", "INSERT INTO players (device_hash, name, created_at) VALUES ($1, $2, $3)"
                " ON CONFLICT (device_hash) DO UPDATE SET name = excluded.name RETURNING id"},
    {"retire_tokens", "DELETE FROM tokens WHERE player_id = $1"},
    {"issue_token", "INSERT INTO tokens (token_hash, player_id, created_at) VALUES ($1, $2, $3)"},
    {"player_of_token",
     "SELECT players.id, players.name FROM tokens JOIN players ON players.id = tokens.player_id"
     " WHERE tokens.token_hash = $1 AND tokens.created_at >= $2"},
    {"load_document", "SELECT document FROM game_data WHERE player_id = $1"},
    {"save_document", saveStatement("SELECT 1")},
    // The token is checked in the statement that stores: a token retired a moment before is refused.
    {"save_document_of_token",
     saveStatement("SELECT 1 FROM tokens WHERE token_hash = $6 AND player_id = $1 AND created_at >= $7")},
    {"history", "SELECT id, saved_at, document FROM game_data_history WHERE player_id = $1 ORDER BY id DESC"},
    {"revision", "SELECT document FROM game_data_history WHERE player_id = $2 AND id = $1"},
    {"record_distance", "INSERT INTO best_distances (player_id, mode, distance, updated_at)"
                        " VALUES ($1, $2, $3, $4) ON CONFLICT (player_id, mode) DO UPDATE"
                        " SET distance = excluded.distance, updated_at = excluded.updated_at"
                        " WHERE excluded.distance > best_distances.distance"},
    {"best_distance", "SELECT distance FROM best_distances WHERE player_id = $1 AND mode = $2"},
    {"top_distances", "SELECT players.name, best_distances.distance FROM best_distances"
                      " JOIN players ON players.id = best_distances.player_id WHERE best_distances.mode = $1"
                      " ORDER BY best_distances.distance DESC, best_distances.updated_at, players.id"
                      " LIMIT $2"},
    {"health", "SELECT 1"},
};

// Creates the version table and its one row. Servers starting together may race to create the table, and
// the loser's CREATE fails even with IF NOT EXISTS: it tries again and then finds the table there.
void createVersionTable(pqxx::connection& connection) {
    for (int attempt = 1;; ++attempt) {
        try {
            pqxx::nontransaction statement(connection);
            statement.exec0("CREATE TABLE IF NOT EXISTS schema_version"
                            " (id INTEGER PRIMARY KEY, version INTEGER NOT NULL)");
            statement.exec0(
                "INSERT INTO schema_version (id, version) VALUES (1, 0) ON CONFLICT (id) DO NOTHING");
            return;
        } catch (const pqxx::sql_error&) {
            if (attempt == 3)
                throw;
            std::this_thread::sleep_for(std::chrono::milliseconds(50 * attempt));
        }
    }
}

// Brings the schema up to date. The version row is locked for the whole migration, which runs in one
// transaction: a second server starting meanwhile waits on that lock, then finds the schema current.
void migrate(pqxx::connection& connection, const Logger& logger) {
    createVersionTable(connection);
    pqxx::work transaction(connection);
    const int version =
        transaction.exec1("SELECT version FROM schema_version WHERE id = 1 FOR UPDATE")[0].as<int>();
    if (version > kSchemaVersion)
        throw std::runtime_error("made by a newer server (schema " + std::to_string(version) + ")");
    if (version == kSchemaVersion)
        return;
    for (int step = version; step < kSchemaVersion; ++step)
        transaction.exec0(kMigrations[step]);
    transaction.exec_params0("UPDATE schema_version SET version = $1 WHERE id = 1", kSchemaVersion);
    transaction.commit();
    logger.line("storage: schema brought from version " + std::to_string(version) + " to " +
                std::to_string(kSchemaVersion));
}

// What a call that ran out of time throws, before anything of it is committed.
class DeadlinePassed : public std::runtime_error {
public:
    explicit DeadlinePassed(const char* when)
        : std::runtime_error(std::string("the request's deadline passed ") + when) {}
};

// The statement timeout for the time left: whole seconds rounded down, so that a connection keeps its setting
// from one request to the next (a change costs a round trip); under a second, the milliseconds left. Never
// past the deadline.
std::string statementTimeout(std::chrono::milliseconds left) {
    const long long ms = left.count();
    return std::to_string(ms >= 1000 ? ms / 1000 * 1000 : std::max(ms, 1LL));
}

// Without a deadline (a call from outside a request), statements run as long as they take.
const char* const kNoStatementTimeout = "0";

} // namespace

std::unique_ptr<PostgresStorage> PostgresStorage::open(const std::string& uri, Logger logger,
                                                       std::string& error) {
    std::unique_ptr<PostgresStorage> storage(new PostgresStorage(uri, std::move(logger)));
    try {
        auto connection = storage->acquire();
        migrate(*connection, storage->_logger);
        storage->giveBack(std::move(connection));
    } catch (const std::exception& failure) {
        error = "database " + describe(uri) + ": " + failure.what();
        while (!error.empty() && error.back() == '\n')
            error.pop_back();
        return nullptr;
    }
    return storage;
}

PostgresStorage::~PostgresStorage() = default;

std::unique_ptr<pqxx::connection> PostgresStorage::connect() {
    auto connection = std::make_unique<pqxx::connection>(_uri);
    // Saves are answered once durable, whatever the database's default.
    connection->set_variable("synchronous_commit", "on");
    // Known from here on without asking the database (see boundStatements).
    connection->set_variable("statement_timeout", kNoStatementTimeout);
    for (const auto& statement : kStatements)
        connection->prepare(statement.name, statement.sql);
    return connection;
}

std::unique_ptr<pqxx::connection> PostgresStorage::acquire() {
    {
        std::unique_lock<std::mutex> lock(_mutex);
        const auto available = [&] { return !_idle.empty() || _lent < kMaxConnections; };
        const auto deadline = RequestDeadline::current();
        if (deadline == RequestDeadline::Clock::time_point::max())
            _returned.wait(lock, available);
        else if (!_returned.wait_until(lock, deadline, available))
            throw DeadlinePassed("while waiting for a database connection");
        ++_lent;
        if (!_idle.empty()) {
            auto connection = std::move(_idle.back());
            _idle.pop_back();
            return connection;
        }
    }
    try {
        return connect();
    } catch (...) {
        giveBack(nullptr);
        throw;
    }
}

void PostgresStorage::giveBack(std::unique_ptr<pqxx::connection> connection) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        --_lent;
        if (connection && connection->is_open())
            _idle.push_back(std::move(connection));
    }
    _returned.notify_one();
}

void PostgresStorage::boundStatements(pqxx::connection& connection) {
    const auto left = RequestDeadline::left(RequestDeadline::current());
    if (left == std::chrono::milliseconds(0))
        throw DeadlinePassed("before the first statement");
    const std::string timeout = left ? statementTimeout(*left) : kNoStatementTimeout;
    if (connection.get_variable("statement_timeout") != timeout)
        connection.set_variable("statement_timeout", timeout);
}

bool PostgresStorage::transact(const char* what, const std::function<void(pqxx::transaction_base&)>& work) {
    return run<pqxx::work>(what, work);
}

bool PostgresStorage::single(const char* what, const std::function<void(pqxx::transaction_base&)>& work) {
    return run<pqxx::nontransaction>(what, work);
}

template <class Transaction>
bool PostgresStorage::run(const char* what, const std::function<void(pqxx::transaction_base&)>& work) {
    for (int attempt = 1;; ++attempt) {
        std::unique_ptr<pqxx::connection> connection;
        // Whether the pool's slot is this call's to give back: a failed acquire() has given it back itself.
        bool lent = false;
        bool committing = false;
        try {
            connection = acquire();
            lent = true;
            boundStatements(*connection);
            {
                Transaction transaction(*connection);
                work(transaction);
                // A transaction of several statements is not committed late; a single statement has
                // committed already, within its timeout.
                if (RequestDeadline::left(RequestDeadline::current()) == std::chrono::milliseconds(0))
                    throw DeadlinePassed("before the commit");
                committing = true;
                transaction.commit();
            }
            giveBack(std::move(connection));
            return true;
        } catch (const pqxx::broken_connection& failure) {
            if (lent)
                giveBack(nullptr);
            // Nothing was committed on a pooled connection whose transaction broke before its commit, and a
            // single statement may run twice (see single()): a new connection tries again.
            if (lent && !committing && attempt == 1)
                continue;
            logFailure(what, failure.what());
        } catch (const std::exception& failure) {
            if (lent)
                giveBack(std::move(connection));
            logFailure(what, failure.what());
        }
        return false;
    }
}

std::optional<Player> PostgresStorage::signIn(const std::string& deviceHash, const std::string& name,
                                              const std::string& tokenHash) {
    Player player;
    player.name = name;
    const bool written = transact("sign in a device", [&](pqxx::transaction_base& transaction) {
        const std::int64_t time = now();
        player.id = transaction.exec_prepared1("sign_in", deviceHash, name, time)[0].as<std::int64_t>();
        transaction.exec_prepared("retire_tokens", player.id);
        transaction.exec_prepared0("issue_token", tokenHash, player.id, time);
    });
    if (!written)
        return std::nullopt;
    return player;
}

Lookup PostgresStorage::playerOfToken(const std::string& tokenHash, Player& player) {
    bool found = false;
    const bool answered = single("look up a token", [&](pqxx::transaction_base& transaction) {
        const pqxx::result rows = transaction.exec_prepared("player_of_token", tokenHash, oldestLiveToken());
        found = !rows.empty();
        if (found) {
            player.id = rows[0][0].as<std::int64_t>();
            player.name = rows[0][1].as<std::string>();
        }
    });
    return !answered ? Lookup::Failed : found ? Lookup::Found : Lookup::Missing;
}

Lookup PostgresStorage::loadDocument(std::int64_t playerId, std::string& document) {
    bool found = false;
    const bool answered = single("load game data", [&](pqxx::transaction_base& transaction) {
        const pqxx::result rows = transaction.exec_prepared("load_document", playerId);
        found = !rows.empty();
        if (found)
            document = rows[0][0].as<std::string>();
    });
    return !answered ? Lookup::Failed : found ? Lookup::Found : Lookup::Missing;
}

bool PostgresStorage::saveDocument(std::int64_t playerId, const std::string& document) {
    return store("save_document", playerId, document, std::nullopt, nullptr) == Lookup::Found;
}

Lookup PostgresStorage::saveDocumentOfToken(const std::string& tokenHash, std::int64_t playerId,
                                            const std::string& document,
                                            std::optional<std::int64_t> saveNumber) {
    return store("save_document_of_token", playerId, document, saveNumber, &tokenHash);
}

Lookup PostgresStorage::store(const char* statementName, std::int64_t playerId, const std::string& document,
                              std::optional<std::int64_t> saveNumber, const std::string* tokenHash) {
    // The number as text, or a null pointer for SQL's NULL.
    const std::string numberText = saveNumber ? std::to_string(*saveNumber) : "";
    const char* number = saveNumber ? numberText.c_str() : nullptr;
    // Run again only when a first save of the player through another connection won the insert.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        bool owned = false;
        bool stored = false;
        bool oldNews = false;
        const bool answered = single("save game data", [&](pqxx::transaction_base& statement) {
            const pqxx::row row =
                tokenHash
                    ? statement.exec_prepared1(statementName, playerId, document, now(),
                                               Storage::kHistoryLength, number, *tokenHash, oldestLiveToken())
                    : statement.exec_prepared1(statementName, playerId, document, now(),
                                               Storage::kHistoryLength, number);
            owned = row[0].as<bool>();
            stored = row[1].as<bool>();
            oldNews = row[2].as<bool>();
        });
        if (!answered)
            return Lookup::Failed;
        if (!owned)
            return Lookup::Missing;
        if (stored || oldNews)
            return Lookup::Found;
    }
    logFailure("save game data", "the player's document could be neither replaced nor inserted");
    return Lookup::Failed;
}

std::optional<std::vector<Revision>> PostgresStorage::history(std::int64_t playerId) {
    std::vector<Revision> revisions;
    const bool answered = single("read the history", [&](pqxx::transaction_base& transaction) {
        revisions.clear();
        for (const auto& row : transaction.exec_prepared("history", playerId))
            revisions.push_back(
                {row[0].as<std::int64_t>(), row[1].as<std::int64_t>(), row[2].as<std::string>()});
    });
    if (!answered)
        return std::nullopt;
    return revisions;
}

Lookup PostgresStorage::restore(std::int64_t playerId, std::int64_t revisionId, std::string& document) {
    bool found = false;
    const bool answered = single("read a revision", [&](pqxx::transaction_base& statement) {
        const pqxx::result rows = statement.exec_prepared("revision", revisionId, playerId);
        found = !rows.empty();
        if (found)
            document = rows[0][0].as<std::string>();
    });
    if (!answered)
        return Lookup::Failed;
    if (!found)
        return Lookup::Missing;
    // A save of the revision's text like any other: a trim that drops the revision meanwhile changes nothing.
    return saveDocument(playerId, document) ? Lookup::Found : Lookup::Failed;
}

std::optional<double> PostgresStorage::recordDistance(std::int64_t playerId, int mode, double distance) {
    double best = distance;
    const bool written = transact("record a distance", [&](pqxx::transaction_base& transaction) {
        transaction.exec_prepared0("record_distance", playerId, mode, distance, now());
        best = transaction.exec_prepared1("best_distance", playerId, mode)[0].as<double>();
    });
    if (!written)
        return std::nullopt;
    return best;
}

std::optional<std::vector<LeaderboardEntry>> PostgresStorage::topDistances(int mode, int limit) {
    std::vector<LeaderboardEntry> entries;
    const bool answered = single("read a leaderboard", [&](pqxx::transaction_base& transaction) {
        entries.clear();
        for (const auto& row : transaction.exec_prepared("top_distances", mode, limit))
            entries.push_back({row[0].as<std::string>(), row[1].as<double>()});
    });
    if (!answered)
        return std::nullopt;
    return entries;
}

bool PostgresStorage::isHealthy() {
    return single("check the database",
                  [](pqxx::transaction_base& transaction) { transaction.exec_prepared1("health"); });
}

} // namespace rovix::server
