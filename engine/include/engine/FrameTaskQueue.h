#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Tasks handed to the frame thread from any thread. The Director owns one and runs its tasks once a
// frame. A worker thread keeps a shared reference to the queue instead of looking the Director up, so a
// task posted while the Director is being torn down, or after it is gone, is dropped rather than handed
// to a destroyed object or to a later Director that knows nothing of it.
class FrameTaskQueue {
public:
    FrameTaskQueue() = default;
    FrameTaskQueue(const FrameTaskQueue&) = delete;
    FrameTaskQueue& operator=(const FrameTaskQueue&) = delete;

    // Queues `task`; false when the queue is closed, and the task is then destroyed without running.
    bool post(std::function<void()> task);
    // Waits up to `timeout` for a task to be queued; true when one is pending.
    bool waitForTasks(std::chrono::milliseconds timeout);
    // Runs every task queued so far, in order, on the calling thread.
    void runAll();
    // Drops every queued task and refuses the ones posted from now on.
    void close();

private:
    std::mutex _mutex;
    std::condition_variable _queued;
    std::vector<std::function<void()>> _tasks;
    bool _closed = false;
};

} // namespace engine
