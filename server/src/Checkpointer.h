#pragma once

#include "Database.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace rovix::server {

// Copies committed pages from the write-ahead log into the database file on a thread of its own. Left to the
// writer, a checkpoint (a full copy and sync) would run inside some save's commit and hold every save queued
// behind it; here the writer goes on appending to the log meanwhile, and the log is reused from its start
// once a checkpoint has caught up, so it does not grow.
class Checkpointer {
public:
    explicit Checkpointer(std::unique_ptr<Database> db);
    ~Checkpointer(); // stops after the checkpoint in progress

private:
    void loop();

    std::unique_ptr<Database> db_;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread thread_;
};

} // namespace rovix::server
