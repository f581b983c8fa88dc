/*
 * Collects tasks posted under a mutex and runs them on whichever thread calls runAll(). After
 * close(), waiting tasks are dropped and post() returns false.
 */
#include "engine/FrameTaskQueue.h"

namespace engine {

bool FrameTaskQueue::post(std::function<void()> task) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        if (!_closed) {
            _tasks.push_back(std::move(task));
            _queued.notify_all();
            return true;
        }
    }
    // Destroyed outside the lock: what the task holds may post again while it dies.
    task = nullptr;
    return false;
}

bool FrameTaskQueue::waitForTasks(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(_mutex);
    // Returns false if the queue is still empty at the timeout.
    return _queued.wait_for(lock, timeout, [this] { return !_tasks.empty(); });
}

void FrameTaskQueue::runAll() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        // Tasks run without the lock, so they may post; what they post waits for the next
        // runAll().
        tasks.swap(_tasks);
    }
    for (auto& task : tasks)
        task();
}

void FrameTaskQueue::close() {
    // Declared outside the locked block so that the dropped tasks die after the mutex is released.
    std::vector<std::function<void()>> dropped;
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _closed = true;
        dropped.swap(_tasks);
    }
    _queued.notify_all();
}

} // namespace engine
