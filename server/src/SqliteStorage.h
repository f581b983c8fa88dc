#pragma once

#include "Checkpointer.h"
#include "ReaderPool.h"
#include "Storage.h"
#include "WriteBatcher.h"

namespace rovix::server {

// Storage in one SQLite file in WAL mode: one writer thread whose writes share commits, and reader
// connections that never wait for it. The embedded default, and the server's on one machine.
class SqliteStorage : public Storage {
public:
    static std::unique_ptr<SqliteStorage> open(const std::string& path, Logger logger, std::string& error);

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
    SqliteStorage(std::string path, Logger logger, std::unique_ptr<Database> writer,
                  std::unique_ptr<Database> checkpoints);

    // A reader connection, or an empty lease after logging why there is none.
    ReaderPool::Lease reader();
    // Runs the write on the writer, by the deadline of the request this thread serves.
    bool write(WriteBatcher::Write write);

    ReaderPool _readers;
    // Before the writer, which reports its commits to it: the writer's last commits come before it goes.
    Checkpointer _checkpointer;
    WriteBatcher _writer;
};

} // namespace rovix::server
