/*
 * Keeps players, tokens, game data and best distances in one SQLite file. Opening brings the
 * schema up to date on the writer's connection before the other connections use the file. Reads
 * borrow a pooled connection for the length of the call; changes go as lambdas to the one writer,
 * whose commits feed the checkpointer. The helpers that check a token or replace a document run
 * inside such a write, so that a check and the change resting on it see the same state. Callers
 * can tell a row that is not there (Missing) from a database that could not answer (Failed or an
 * empty optional).
 */
#include "SqliteStorage.h"

#include "RequestDeadline.h"

namespace rovix::server {

namespace {

// 1: players, tokens, game data, best distances. 2: the history of game data. 3: the number of the last save
// stored, which puts a device's saves in order.
constexpr int kSchemaVersion = 3;

// The tables stay in the form they had before kUpgrades: save_number is not listed, because a new
// file starts at version 0 and gets the column from the upgrade. Adding it here as well would make
// that ALTER TABLE fail on a new file with a duplicate column.
const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS players (
    id INTEGER PRIMARY KEY,
    device_hash TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL,
    created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS tokens (
    token_hash TEXT PRIMARY KEY,
    player_id INTEGER NOT NULL REFERENCES players(id),
    created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS tokens_by_player ON tokens(player_id);
CREATE TABLE IF NOT EXISTS game_data (
    player_id INTEGER PRIMARY KEY REFERENCES players(id),
    document TEXT NOT NULL,
    updated_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS best_distances (
    player_id INTEGER NOT NULL REFERENCES players(id),
    mode INTEGER NOT NULL,
    distance REAL NOT NULL,
    updated_at INTEGER NOT NULL,
    PRIMARY KEY (player_id, mode)
);
CREATE INDEX IF NOT EXISTS best_by_mode ON best_distances(mode, distance DESC, updated_at);
CREATE TABLE IF NOT EXISTS game_data_history (
    id INTEGER PRIMARY KEY,
    player_id INTEGER NOT NULL REFERENCES players(id),
    document TEXT NOT NULL,
    saved_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS history_by_player ON game_data_history(player_id, id);
)sql";

// Changes to tables that kSchema made in an earlier form; each runs once, on a file older than its version.
const struct {
    // The first version that has the change: a file at 2 runs the entry for 3, a file at 3 does
    // not. Entries run in array order, so keep them ascending.
    int version;
    const char* sql;
} kUpgrades[] = {
    {3, "ALTER TABLE game_data ADD COLUMN save_number INTEGER"},
};

// What to log of a write that failed: what its statements said, else why it could not be committed.
std::string writeFailure(const std::string& failure) {
    if (!failure.empty())
        return failure;
    // On a thread without a deadline left() is empty, which does not equal 0 ms, so the commit is
    // named as the cause.
    return RequestDeadline::left(RequestDeadline::current()) == std::chrono::milliseconds(0)
               ? "the request's deadline passed"
               : "the commit failed";
}

// The writer's commits tell the checkpointer how long the log has grown, instead of checkpointing themselves.
std::unique_ptr<Database> reportingCommits(std::unique_ptr<Database> writer, Checkpointer& checkpointer) {
    // Refers to the Database itself, not to the pointer, so it stays valid in the callback after
    // the pointer is moved out to the caller.
    Database& db = *writer;
    writer->onCommit([&checkpointer, &db](int logPages) { checkpointer.afterCommit(db, logPages); });
    return writer;
}

// Every statement of kSchema may run again: an older file gets the tables it lacks, then the upgrades past
// its version.
bool createSchema(Database& db, std::string& error) {
    // -1 means the version could not be read; a new file reads as 0 and goes through the whole
    // set-up.
    int version = -1;
    {
        auto query = db.query("PRAGMA user_version");
        if (query && query->step())
            version = static_cast<int>(query->integer(0));
    }
    if (version < 0) {
        error = db.lastError();
        return false;
    }
    // A newer schema may hold rules this code does not know, so the file is refused and left
    // unchanged.
    if (version > kSchemaVersion) {
        error = "made by a newer server (schema " + std::to_string(version) + ")";
        return false;
    }
    if (version == kSchemaVersion)
        return true;
    const std::string setVersion = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
    // IMMEDIATE takes the write lock at the start, rather than at the first change halfway through
    // the schema.
    bool upgraded = db.exec("BEGIN IMMEDIATE") && db.exec(kSchema);
    for (const auto& upgrade : kUpgrades) {
        if (upgraded && version < upgrade.version)
            upgraded = db.exec(upgrade.sql);
    }
    // The version is set in the same transaction as the changes it stands for. After a failure the
    // file keeps its old version, and the next start runs the same steps again.
    if (!upgraded || !db.exec(setVersion.c_str()) || !db.exec("COMMIT")) {
        // Read before the ROLLBACK, whose own outcome would replace the message.
        error = db.lastError();
        db.exec("ROLLBACK");
        return false;
    }
    return true;
}

// Inside the writer's transaction: keeps the player's current document in the history (unless it is the text
// saved now), stores the new one as saved at savedAt and drops the revisions past the last kHistoryLength. A
// numbered save also stores its number; one without keeps the number stored.
bool replaceDocument(Database& db, std::int64_t playerId, const std::string& document, std::int64_t savedAt,
                     std::optional<std::int64_t> saveNumber = std::nullopt) {
    // Has to run before the upsert, which overwrites the row it copies. The revision carries the
    // time its text was stored, not the time it was replaced: with A stored at 100, saving B at
    // 200 adds (A, 100) to the history and leaves (B, 200) as current.
    auto keep = db.query("INSERT INTO game_data_history (player_id, document, saved_at)"
                         " SELECT player_id, document, updated_at FROM game_data"
                         " WHERE player_id = ?1 AND document <> ?2");
    auto upsert = db.query("INSERT INTO game_data (player_id, document, updated_at, save_number)"
                           " VALUES (?1, ?2, ?3, ?4) ON CONFLICT (player_id) DO UPDATE"
                           " SET document = excluded.document, updated_at = excluded.updated_at,"
                           " save_number = coalesce(excluded.save_number, game_data.save_number)");
    // SQLite gives a new row an id above the largest in the table, so the highest ids are the
    // latest revisions. With a length of 3, a player's ids 4, 9, 12 and 15 lose 4.
    auto trim =
        db.query("DELETE FROM game_data_history WHERE player_id = ?1 AND id NOT IN"
                 " (SELECT id FROM game_data_history WHERE player_id = ?1 ORDER BY id DESC LIMIT ?2)");
    if (!keep || !upsert || !trim)
        return false;
    keep->bind(1, playerId);
    keep->bind(2, document);
    keep->step();
    upsert->bind(1, playerId);
    upsert->bind(2, document);
    upsert->bind(3, savedAt);
    // A parameter left unbound is NULL in SQLite, which makes coalesce fall back to the stored
    // number: after save 7, a save without a number leaves 7 in place.
    if (saveNumber)
        upsert->bind(4, *saveNumber);
    upsert->step();
    trim->bind(1, playerId);
    trim->bind(2, static_cast<std::int64_t>(Storage::kHistoryLength));
    trim->step();
    // step() returns false both at the end of a statement and on an error, so only failed() tells
    // whether the three went through.
    return !keep->failed() && !upsert->failed() && !trim->failed();
}

// Inside the writer's transaction: whether the token is the player's own, read after every commit before it.
std::optional<bool> isTokenOf(Database& db, const std::string& tokenHash, std::int64_t playerId,
                              std::int64_t oldestLive) {
    // No row means the token is unknown, retired, expired or another player's; the caller is not
    // told which. A token created exactly at oldestLive still counts.
    auto query =
        db.query("SELECT 1 FROM tokens WHERE token_hash = ?1 AND player_id = ?2 AND created_at >= ?3");
    if (!query)
        return std::nullopt;
    query->bind(1, tokenHash);
    query->bind(2, playerId);
    query->bind(3, oldestLive);
    const bool found = query->step();
    // An error must not pass for a refusal: empty leads the caller to Failed, false to Missing.
    if (query->failed())
        return std::nullopt;
    return found;
}

// Inside the writer's transaction: whether a save of this number is old news, its number no higher than the
// one the player's stored save carried.
std::optional<bool> isOldNews(Database& db, std::int64_t playerId, std::int64_t saveNumber) {
    // With 7 stored, a save numbered 6 or 7 is old and 8 is new. A player without a row, or whose
    // save_number is NULL, matches nothing, so the first numbered save goes through.
    auto query = db.query("SELECT 1 FROM game_data WHERE player_id = ?1 AND save_number >= ?2");
    if (!query)
        return std::nullopt;
    query->bind(1, playerId);
    query->bind(2, saveNumber);
    const bool found = query->step();
    if (query->failed())
        return std::nullopt;
    return found;
}

} // namespace

std::unique_ptr<SqliteStorage> SqliteStorage::open(const std::string& path, Logger logger,
                                                   std::string& error) {
    // The schema is made on this connection before the second one is opened, so the checkpointer
    // and the readers find the tables in place. An early return closes whatever was opened.
    auto writer = Database::open(path, error);
    if (!writer)
        return nullptr;
    std::string reason;
    if (!createSchema(*writer, reason)) {
        error = "database " + path + ": " + reason;
        return nullptr;
    }
    auto checkpoints = Database::open(path, error);
    if (!checkpoints)
        return nullptr;
    return std::unique_ptr<SqliteStorage>(
        new SqliteStorage(path, std::move(logger), std::move(writer), std::move(checkpoints)));
}

// The writer's commit callback holds a reference to _checkpointer, so that member must be
// constructed before _writer and outlive it.
SqliteStorage::SqliteStorage(std::string path, Logger logger, std::unique_ptr<Database> writer,
                             std::unique_ptr<Database> checkpoints)
    : Storage(std::move(logger)), _readers(std::move(path)), _checkpointer(std::move(checkpoints)),
      _writer(reportingCommits(std::move(writer), _checkpointer)) {}

ReaderPool::Lease SqliteStorage::reader() {
    std::string error;
    auto lease = _readers.acquire(error);
    // The failure is logged here, so callers only test the lease and return their own failure
    // value.
    if (!lease) {
        logFailure("open a reader", error);
        return lease;
    }
    // A reader waits for a lock (rare in WAL mode: a schema change, a recovery) until the request's deadline.
    const auto left = RequestDeadline::left(RequestDeadline::current());
    // Set on every lease, since a pooled connection still has the timeout of the request it served
    // before. The shorter of the time left and the storage's own bound wins.
    lease->setBusyTimeout(left ? std::min(*left, WriteBatcher::kLongestLockWait)
                               : WriteBatcher::kLongestLockWait);
    return lease;
}

// The lambdas passed in capture the caller's locals by reference, and the caller reads them as
// soon as this returns. The writer must therefore be done with the lambda by then.
bool SqliteStorage::write(WriteBatcher::Write write) {
    return _writer.run(std::move(write), RequestDeadline::current());
}

// Finds the player by device or creates one, then swaps the player's tokens for the new one. Doing
// it all in one write means a player is never seen between the old token and the new, and signing
// in again ends the earlier token.
std::optional<Player> SqliteStorage::signIn(const std::string& deviceHash, const std::string& name,
                                            const std::string& tokenHash) {
    Player player;
    player.name = name;
    std::string failure;
    const bool written = write([&](Database& db) {
        const std::int64_t time = now();
        {
            auto find = db.query("SELECT id FROM players WHERE device_hash = ?1");
            if (!find) {
                failure = db.lastError();
                return false;
            }
            find->bind(1, deviceHash);
            // 0 stands for no player: the inserts name no id, and SQLite numbers such rows from 1.
            player.id = find->step() ? find->integer(0) : 0;
        }
        if (player.id == 0) {
            // RETURNING hands back the new id as a row, so a step() without a row means the insert
            // failed. UNIQUE on device_hash keeps a device from getting a second player.
            auto insert = db.query(
                "INSERT INTO players (device_hash, name, created_at) VALUES (?1, ?2, ?3) RETURNING id");
            if (!insert) {
                failure = db.lastError();
                return false;
            }
            insert->bind(1, deviceHash);
            insert->bind(2, name);
            insert->bind(3, time);
            player.id = insert->step() ? insert->integer(0) : 0;
        } else {
            auto rename = db.query("UPDATE players SET name = ?2 WHERE id = ?1");
            if (rename) {
                rename->bind(1, player.id);
                rename->bind(2, name);
                rename->step();
            }
            // Puts a failed rename on the same path as a failed insert: id 0 is caught by the
            // check below, before a token is touched.
            if (!rename || rename->failed())
                player.id = 0;
        }
        // Must run before the new token is inserted, as it deletes every token of the player.
        auto retire = db.query("DELETE FROM tokens WHERE player_id = ?1");
        auto issue = db.query("INSERT INTO tokens (token_hash, player_id, created_at) VALUES (?1, ?2, ?3)");
        if (player.id == 0 || !retire || !issue) {
            failure = db.lastError();
            return false;
        }
        retire->bind(1, player.id);
        retire->step();
        issue->bind(1, tokenHash);
        issue->bind(2, player.id);
        issue->bind(3, time);
        issue->step();
        if (retire->failed() || issue->failed()) {
            failure = db.lastError();
            return false;
        }
        return true;
    });
    if (!written) {
        logFailure("sign in a device", writeFailure(failure));
        return std::nullopt;
    }
    return player;
}

// An expired token is Missing, just like an unknown one; its row stays until the player's next
// sign-in deletes it. player is filled only when Found.
Lookup SqliteStorage::playerOfToken(const std::string& tokenHash, Player& player) {
    auto db = reader();
    if (!db)
        return Lookup::Failed;
    auto query =
        db->query("SELECT players.id, players.name FROM tokens JOIN players ON players.id = tokens.player_id"
                  " WHERE tokens.token_hash = ?1 AND tokens.created_at >= ?2");
    if (!query) {
        logFailure("look up a token", db->lastError());
        return Lookup::Failed;
    }
    query->bind(1, tokenHash);
    query->bind(2, oldestLiveToken());
    if (query->step()) {
        player.id = query->integer(0);
        player.name = query->text(1);
        return Lookup::Found;
    }
    // Reached when step() gave no row, which can also be an error; only a clean end of the query
    // may be answered as Missing.
    if (query->failed()) {
        logFailure("look up a token", db->lastError());
        return Lookup::Failed;
    }
    return Lookup::Missing;
}

// Missing means the player has never saved, and document is then left as it was.
Lookup SqliteStorage::loadDocument(std::int64_t playerId, std::string& document) {
    auto db = reader();
    if (!db)
        return Lookup::Failed;
    auto query = db->query("SELECT document FROM game_data WHERE player_id = ?1");
    if (!query) {
        logFailure("load game data", db->lastError());
        return Lookup::Failed;
    }
    query->bind(1, playerId);
    if (query->step()) {
        document = query->text(0);
        return Lookup::Found;
    }
    if (query->failed()) {
        logFailure("load game data", db->lastError());
        return Lookup::Failed;
    }
    return Lookup::Missing;
}

// Checks neither token nor save number, so the caller must already know the player. The number
// stored by an earlier save stays.
bool SqliteStorage::saveDocument(std::int64_t playerId, const std::string& document) {
    std::string failure;
    const bool written = write([&](Database& db) {
        if (!replaceDocument(db, playerId, document, now())) {
            failure = db.lastError();
            return false;
        }
        return true;
    });
    if (!written)
        logFailure("save game data", writeFailure(failure));
    return written;
}

// Checks the token, then the save number, then stores, all in one write. Found covers a stored
// save and an outdated one, Missing a token that is not the player's, Failed the rest.
Lookup SqliteStorage::saveDocumentOfToken(const std::string& tokenHash, std::int64_t playerId,
                                          const std::string& document,
                                          std::optional<std::int64_t> saveNumber) {
    // Three states: empty when the check did not run or failed, false when the token was refused,
    // true when it passed.
    std::optional<bool> owned;
    std::string failure;
    const bool written = write([&](Database& db) {
        // In the transaction that stores: a token retired by a sign-in committed before it is refused.
        owned = isTokenOf(db, tokenHash, playerId, oldestLiveToken());
        if (!owned || !*owned) {
            // A refusal leaves no message, since it is answered as Missing and not logged.
            failure = owned ? "" : db.lastError();
            return false;
        }
        if (saveNumber) {
            const auto old = isOldNews(db, playerId, *saveNumber);
            if (!old) {
                failure = db.lastError();
                return false;
            }
            if (*old)
                return true; // answered as saved: a later save of the device is stored already
        }
        if (!replaceDocument(db, playerId, document, now(), saveNumber)) {
            failure = db.lastError();
            return false;
        }
        return true;
    });
    if (written)
        return Lookup::Found;
    // An empty optional does not equal false, so a write that never ran falls through to Failed
    // instead of looking like a bad token.
    if (owned == false)
        return Lookup::Missing;
    logFailure("save game data", writeFailure(failure));
    return Lookup::Failed;
}

// Newest first. The current document is not among the revisions, and a player without any gets an
// empty vector, not an empty optional.
std::optional<std::vector<Revision>> SqliteStorage::history(std::int64_t playerId) {
    auto db = reader();
    if (!db)
        return std::nullopt;
    auto query = db->query("SELECT id, saved_at, document FROM game_data_history WHERE player_id = ?1"
                           " ORDER BY id DESC");
    if (!query) {
        logFailure("read the history", db->lastError());
        return std::nullopt;
    }
    query->bind(1, playerId);
    std::vector<Revision> revisions;
    // The values fill Revision by position, so the column order in the SELECT must match its
    // fields.
    while (query->step())
        revisions.push_back({query->integer(0), query->integer(1), query->text(2)});
    if (query->failed()) {
        logFailure("read the history", db->lastError());
        return std::nullopt;
    }
    return revisions;
}

// Stores the revision as a new save, so the document it displaces goes into the history and a
// restore can itself be undone. The stored save number stays, so a late save with a number no
// higher is still old news. Use document only when the result is Found.
Lookup SqliteStorage::restore(std::int64_t playerId, std::int64_t revisionId, std::string& document) {
    // Unset while the write has not run (its transaction could not begin).
    std::optional<bool> found;
    std::string failure;
    const bool written = write([&](Database& db) {
        {
            // Matching the player as well keeps one player from restoring another's revision by
            // its id.
            auto read = db.query("SELECT document FROM game_data_history WHERE id = ?1 AND player_id = ?2");
            if (!read) {
                failure = db.lastError();
                return false;
            }
            read->bind(1, revisionId);
            read->bind(2, playerId);
            found = read->step();
            if (read->failed()) {
                failure = db.lastError();
                // Clears the false that the failed step() left, or the error would be answered as
                // Missing.
                found.reset();
                return false;
            }
            if (!*found)
                return false;
            // Copied out before replaceDocument trims the history: when the oldest revision of a
            // full history is restored, the displaced document pushes that very row out.
            document = read->text(0);
        }
        if (!replaceDocument(db, playerId, document, now())) {
            failure = db.lastError();
            return false;
        }
        return true;
    });
    if (written)
        return Lookup::Found;
    if (found == false)
        return Lookup::Missing;
    logFailure("restore game data", writeFailure(failure));
    return Lookup::Failed;
}

std::optional<double> SqliteStorage::recordDistance(std::int64_t playerId, int mode, double distance) {
    double best = distance;
    std::string failure;
    const bool written = write([&](Database& db) {
        // The WHERE leaves the row alone unless the new distance is longer. An equal one keeps its
        // old updated_at, and with it its place among ties on the leaderboard.
        auto upsert = db.query("INSERT INTO best_distances (player_id, mode, distance, updated_at)"
                               " VALUES (?1, ?2, ?3, ?4) ON CONFLICT (player_id, mode) DO UPDATE"
                               " SET distance = excluded.distance, updated_at = excluded.updated_at"
                               " WHERE excluded.distance > best_distances.distance");
        auto read = db.query("SELECT distance FROM best_distances WHERE player_id = ?1 AND mode = ?2");
        if (!upsert || !read) {
            failure = db.lastError();
            return false;
        }
        upsert->bind(1, playerId);
        upsert->bind(2, static_cast<std::int64_t>(mode));
        upsert->bind(3, distance);
        upsert->bind(4, now());
        upsert->step();
        read->bind(1, playerId);
        read->bind(2, static_cast<std::int64_t>(mode));
        // Read after the upsert, so the answer is the best that stands: with 500 stored, 450
        // returns 500 and 620 returns 620. The upsert guarantees a row, so a step() without one is
        // a failure.
        if (upsert->failed() || !read->step()) {
            failure = db.lastError();
            return false;
        }
        best = read->real(0);
        return true;
    });
    if (!written) {
        logFailure("record a distance", writeFailure(failure));
        return std::nullopt;
    }
    return best;
}

// Equal distances are ordered by who reached them first, then by player id, so the order is stable
// between calls. SQLite takes a negative LIMIT as no limit, so limit must not be negative.
std::optional<std::vector<LeaderboardEntry>> SqliteStorage::topDistances(int mode, int limit) {
    auto db = reader();
    if (!db)
        return std::nullopt;
    auto query =
        db->query("SELECT players.name, best_distances.distance FROM best_distances"
                  " JOIN players ON players.id = best_distances.player_id WHERE best_distances.mode = ?1"
                  " ORDER BY best_distances.distance DESC, best_distances.updated_at, players.id"
                  " LIMIT ?2");
    if (!query) {
        logFailure("read a leaderboard", db->lastError());
        return std::nullopt;
    }
    query->bind(1, static_cast<std::int64_t>(mode));
    query->bind(2, static_cast<std::int64_t>(limit));
    std::vector<LeaderboardEntry> entries;
    while (query->step())
        entries.push_back({query->text(0), query->real(1)});
    if (query->failed()) {
        logFailure("read a leaderboard", db->lastError());
        return std::nullopt;
    }
    return entries;
}

bool SqliteStorage::isHealthy() {
    auto db = reader();
    if (!db)
        return false;
    // count(*) yields one row even for an empty table, so a step() without a row means the read
    // failed. Only the reading side is tried, not the writer.
    auto query = db->query("SELECT count(*) FROM players");
    return query && query->step();
}

} // namespace rovix::server
