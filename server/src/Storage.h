#pragma once

#include "Checkpointer.h"
#include "Logger.h"
#include "ReaderPool.h"
#include "WriteBatcher.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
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

// Missing and Failed differ: a player without a record is new, while a read that failed says nothing.
enum class Lookup { Found, Missing, Failed };

// The server's SQLite file: players (found by the hash of their device id), their tokens (hashes only), their
// game-data documents and their best distance per mode. Every write is committed before its call returns.
class Storage {
public:
    static std::unique_ptr<Storage> open(const std::string& path, Logger logger, std::string& error);

    // Finds the device's player or makes one, stores the name given, and replaces the player's token with the
    // new one (so a sign-in retires the token before it).
    std::optional<Player> signIn(const std::string& deviceHash, const std::string& name,
                                 const std::string& tokenHash);
    Lookup playerOfToken(const std::string& tokenHash, Player& player);

    Lookup loadDocument(std::int64_t playerId, std::string& document);
    bool saveDocument(std::int64_t playerId, const std::string& document);

    // Keeps the better of the stored and the given distance; answers the best now stored.
    std::optional<double> recordDistance(std::int64_t playerId, int mode, double distance);
    // Longest first; ties go to whoever got there first.
    std::optional<std::vector<LeaderboardEntry>> topDistances(int mode, int limit);

    bool isHealthy();

private:
    Storage(std::string path, Logger logger, std::unique_ptr<Database> writer,
            std::unique_ptr<Database> checkpoints);

    // A reader connection, or an empty lease after logging why there is none.
    ReaderPool::Lease reader();
    void logFailure(const char* what, const std::string& reason) const;

    Logger _logger;
    ReaderPool _readers;
    // Before the writer, which reports its commits to it: the writer's last commits come before it goes.
    Checkpointer _checkpointer;
    WriteBatcher _writer;
};

} // namespace rovix::server
