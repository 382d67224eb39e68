#pragma once

#include <semaphore.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "Foundation/RequestIdentity.h"

namespace briarton {

// A first-in first-out queue of work served by a fixed number of reused worker threads. The width
// is set once, at creation; nothing can change it afterwards.
//
// New work goes to the worker that became idle last: operations that come one after another run on
// one thread, whose per-thread state (its store connection and page cache, its HTTP handle) is
// still warm, instead of waking each worker in turn.
//
// An idle worker sleeps on a semaphore of its own, outside the queue's lock. Whoever takes it off
// the idle list posts that semaphore once, after releasing the lock, so a wake given before the
// worker starts to sleep is kept and none is lost. A woken worker takes the lock like any other
// thread: a condition variable's waiter relocks the mutex marked as contended, which costs every
// operation a futex call on its next unlock. A worker that has just finished an operation looks
// for its wake for a short while before it sleeps, so that the next operation of a burst finds it
// awake.
class OperationQueue {
public:
    using Operation = std::function<void()>;

    explicit OperationQueue(std::size_t width);
    // Calls shutdown().
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    // Ignored once the queue is shut down. The operation runs under the request identity of the
    // caller (RequestIdentity), so that what it announces goes back to whoever asked.
    void addOperation(Operation operation);

    // Drops the operations that have not started, waits for the running ones and stops the
    // workers. Owners call it before destroying what the operations use.
    void shutdown();

    std::size_t width() const { return width_; }

    // Blocks until no operation waits or runs. Not to be called from a worker.
    void waitUntilAllOperationsAreFinished();
    // Whether no operation waits or runs at this moment.
    bool isIdle();

private:
    struct Worker {
        Worker();
        ~Worker();
        Worker(const Worker&) = delete;
        Worker& operator=(const Worker&) = delete;
        // Looks for a wake for up to lookFor first, then sleeps until one comes.
        void sleep(std::chrono::microseconds lookFor);
        void wake();

        sem_t wakes;  // posted once each time the worker is taken off the idle list, and at shutdown
        std::thread thread;
    };

    void work(Worker& self);

    std::mutex mutex_;
    std::condition_variable allDone_;
    struct Waiting {
        Operation operation;
        RequestIdentity::Id request;
    };
    std::deque<Waiting> waiting_;
    std::vector<Worker*> idleWorkers_;  // asleep or about to sleep; the last one became idle last
    std::size_t running_ = 0;
    bool stopping_ = false;
    const std::size_t width_;
    std::vector<std::unique_ptr<Worker>> workers_;
};

}  // namespace briarton
