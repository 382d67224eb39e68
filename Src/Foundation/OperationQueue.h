#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace briarton {

// A first-in first-out queue of work served by a fixed number of reused worker threads. The width
// is set once, at creation; nothing can change it afterwards.
//
// New work goes to the worker that became idle last: operations that come one after another run on
// one thread, whose per-thread state (its store connection and page cache, its HTTP handle) is
// still warm, instead of waking each worker in turn.
class OperationQueue {
public:
    using Operation = std::function<void()>;

    explicit OperationQueue(std::size_t width);
    // Calls shutdown().
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    // Ignored once the queue is shut down.
    void addOperation(Operation operation);

    // Drops the operations that have not started, waits for the running ones and stops the
    // workers. Owners call it before destroying what the operations use.
    void shutdown();

    std::size_t width() const { return width_; }

    // Blocks until no operation waits or runs. Not to be called from a worker.
    void waitUntilAllOperationsAreFinished();

private:
    struct Worker {
        std::condition_variable wake;
        bool called = false;  // taken off the idle list for new work
        std::thread thread;
    };

    void work(Worker& self);

    std::mutex mutex_;
    std::condition_variable allDone_;
    std::deque<Operation> waiting_;
    std::vector<Worker*> idleWorkers_;  // the last one became idle last
    std::size_t running_ = 0;
    bool stopping_ = false;
    const std::size_t width_;
    std::vector<std::unique_ptr<Worker>> workers_;
};

}  // namespace briarton
