#pragma once

#include "Storage.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <pqxx/connection>
#include <pqxx/transaction>

namespace rovix::server {

// Storage in PostgreSQL, shared by any number of servers: every call is one transaction on a pooled
// connection, committed with synchronous_commit on before it returns; a save is a single statement. The
// request's deadline bounds the wait for a connection and each statement (statement_timeout). Saves
// of one player are put in order by a lock on the player's game-data row, so two at once (from two servers,
// say) never mix. Nothing that matters is kept in the process. The SQL keeps to plain tables,
// INSERT … ON CONFLICT, data-modifying WITH and transactions.
class PostgresStorage : public Storage {
public:
    // Connections one server holds at most; requests beyond them wait for one to come back.
    static constexpr std::size_t kMaxConnections = 32;

    static std::unique_ptr<PostgresStorage> open(const std::string& uri, Logger logger, std::string& error);
    ~PostgresStorage() override;

    std::optional<Player> signIn(const std::string& deviceHash, const std::string& name,
                                 const std::string& tokenHash) override;
    Lookup playerOfToken(const std::string& tokenHash, Player& player) override;
    Lookup loadDocument(std::int64_t playerId, std::string& document) override;
    bool saveDocument(std::int64_t playerId, const std::string& document) override;
    Lookup saveDocumentOfToken(const std::string& tokenHash, std::int64_t playerId,
                               const std::string& document, std::optional<std::int64_t> saveNumber) override;
    std::optional<std::vector<Revision>> history(std::int64_t playerId) override;
    Lookup restore(std::int64_t playerId, std::int64_t revisionId, std::string& document) override;
    std::optional<double> recordDistance(std::int64_t playerId, int mode, double distance) override;
    std::optional<std::vector<LeaderboardEntry>> topDistances(int mode, int limit) override;
    bool isHealthy() override;

private:
    PostgresStorage(std::string uri, Logger logger) : Storage(std::move(logger)), _uri(std::move(uri)) {}

    // Runs the work in one transaction and commits it; false after logging why when anything failed. A
    // pooled connection found broken before the commit was sent is replaced and the work run once more.
    bool transact(const char* what, const std::function<void(pqxx::transaction_base&)>& work);
    // The same for work of one statement, which is its own transaction: one round trip. A broken
    // connection is replaced and the statement run once more even when it may have been committed, so it
    // must be one that can run twice: a read, or a save (storing the same text again keeps no revision).
    bool single(const char* what, const std::function<void(pqxx::transaction_base&)>& work);
    template <class Transaction>
    bool run(const char* what, const std::function<void(pqxx::transaction_base&)>& work);
    // Runs a save statement, with the token's hash when it checks one. Missing when it found no owner; Found
    // when it stored the document, and when the save was old news.
    Lookup store(const char* statementName, std::int64_t playerId, const std::string& document,
                 std::optional<std::int64_t> saveNumber, const std::string* tokenHash);
    // A pooled connection; throws when none comes free by the request's deadline.
    std::unique_ptr<pqxx::connection> acquire();
    // Sets the connection's statement timeout to the time left before the request's deadline (a round trip
    // only when that changes it); throws when no time is left.
    void boundStatements(pqxx::connection& connection);
    void giveBack(std::unique_ptr<pqxx::connection> connection);
    std::unique_ptr<pqxx::connection> connect();

    std::string _uri;
    std::mutex _mutex;
    std::condition_variable _returned;
    std::vector<std::unique_ptr<pqxx::connection>> _idle;
    std::size_t _lent = 0;
};

} // namespace rovix::server
