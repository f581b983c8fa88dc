#pragma once

#include "Logger.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rovix::server {

struct Player {
    std::int64_t id = 0;
    std::string name;
};

struct LeaderboardEntry {
    std::string playerName;
    double distance = 0;
};

// A document a save replaced, kept so that it can be made the current one again.
struct Revision {
    std::int64_t id = 0;
    // When this document was saved (seconds since 1970, UTC).
    std::int64_t savedAt = 0;
    std::string document;
};

// Missing and Failed differ: a player without a record is new, while a read that failed says nothing.
enum class Lookup { Found, Missing, Failed };

// Where the server keeps players (found by the hash of their device id), their tokens (hashes only), their
// game-data documents with the last ones they replaced, and their best distance per mode. Every write is
// committed durably before its call returns, and every call is safe from many threads at once.
class Storage {
public:
    // Revisions kept per player; a save past this many drops the oldest.
    static constexpr int kHistoryLength = 20;

    // A libpq connection URI (postgresql://… or postgres://…) opens PostgreSQL; anything else is the path of
    // an SQLite file. The schema is created or brought up to date on the way.
    static std::unique_ptr<Storage> open(const std::string& database, Logger logger, std::string& error);
    static bool isPostgresUri(const std::string& database);
    // The database as it may be logged or shown: a URI's password is left out.
    static std::string describe(const std::string& database);

    virtual ~Storage() = default;

    // How long a token is honoured after the sign-in that issued it: past it, it is answered as unknown (the
    // game signs in again, which issues a fresh one).
    void setTokenLifetime(std::int64_t seconds) { _tokenLifetimeSeconds = seconds; }

    // Finds the device's player or makes one, stores the name given, and replaces the player's token with the
    // new one (so a sign-in retires the token before it).
    virtual std::optional<Player> signIn(const std::string& deviceHash, const std::string& name,
                                         const std::string& tokenHash) = 0;
    // The player of a token issued within its lifetime.
    virtual Lookup playerOfToken(const std::string& tokenHash, Player& player) = 0;

    virtual Lookup loadDocument(std::int64_t playerId, std::string& document) = 0;
    // Replaces the player's document; the one it replaces joins the history unless it is the same text.
    virtual bool saveDocument(std::int64_t playerId, const std::string& document) = 0;
    // The same, only when tokenHash is a live token of that very player, checked in the transaction that
    // stores: Missing, with nothing stored, when it is unknown, retired or another player's. A save with a
    // number stores only when the number is higher than that of the player's stored save (saves without one
    // store always and keep the number stored); a lower or equal one is old news, answered as Found with
    // nothing stored.
    virtual Lookup saveDocumentOfToken(const std::string& tokenHash, std::int64_t playerId,
                                       const std::string& document,
                                       std::optional<std::int64_t> saveNumber) = 0;

    // The player's kept revisions, newest first.
    virtual std::optional<std::vector<Revision>> history(std::int64_t playerId) = 0;
    // Saves the player's revision as the current document (so the one it replaces is kept in turn) and
    // answers it. Missing when the player has no revision of that id.
    virtual Lookup restore(std::int64_t playerId, std::int64_t revisionId, std::string& document) = 0;

    // Keeps the better of the stored and the given distance; answers the best now stored.
    virtual std::optional<double> recordDistance(std::int64_t playerId, int mode, double distance) = 0;
    // Longest first; ties go to whoever got there first.
    virtual std::optional<std::vector<LeaderboardEntry>> topDistances(int mode, int limit) = 0;

    virtual bool isHealthy() = 0;

protected:
    explicit Storage(Logger logger) : _logger(std::move(logger)) {}

    // Logs "storage: cannot <what>: <reason>", without the line break a driver's message may end with.
    void logFailure(const char* what, const std::string& reason) const;
    // Seconds since 1970, UTC: the time stamps the tables keep.
    static std::int64_t now();
    // The oldest issue time of a token still honoured now. Time stamps are whole seconds: a token lives at
    // least its lifetime and less than a second more.
    std::int64_t oldestLiveToken() const { return now() - _tokenLifetimeSeconds; }

    Logger _logger;
    std::int64_t _tokenLifetimeSeconds = 30 * 24 * 60 * 60;
};

} // namespace rovix::server
