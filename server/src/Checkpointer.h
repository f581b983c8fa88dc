#pragma once

#include "Database.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace rovix::server {

// Copies committed pages from the write-ahead log into the database file on a thread of its own, each time
// the log has grown by a few megabytes since the last copy. Left to the writer, a checkpoint (a full copy and
// sync) would run inside some save's commit and hold every save queued behind it; here the writer goes on
// appending to the log meanwhile, and the log is reused from its start once a checkpoint has caught up.
// Checkpoints are rare on purpose: each one syncs the database file, and every sync on the disk slows the
// syncs of the saves' commits.
class Checkpointer {
public:
    // Pages written to the log since the last copy that make a checkpoint due (about 4 MB).
    static constexpr int kPagesBeforeCheckpoint = 1000;
    // While saves keep coming, the thread's checkpoints may never quite catch up with the log, and the log
    // starts over only once one has; past this length the writer copies the rest itself.
    static constexpr int kMaxLogPages = 4 * kPagesBeforeCheckpoint;

    explicit Checkpointer(std::unique_ptr<Database> db);
    ~Checkpointer(); // stops after the checkpoint in progress

    // Told after each commit, on the writer's connection, how many pages the log holds: wakes the thread
    // when a checkpoint is due, and past kMaxLogPages checkpoints on the writer's connection instead.
    void afterCommit(Database& writer, int logPages);

private:
    void loop();
    void copied(int pages);

    std::unique_ptr<Database> _db;
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _due = false;
    // How many pages from the log's start the last checkpoint copied.
    int _copiedPages = 0;
    bool _stopping = false;
    std::thread _thread;
};

} // namespace rovix::server
