#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace briarton {

// A first-in first-out queue of work served by a fixed number of reused worker threads. The width
// is set once, at creation; nothing can change it afterwards.
class OperationQueue {
public:
    using Operation = std::function<void()>;

    explicit OperationQueue(std::size_t width);
    // Drops the operations that have not started and waits for the running ones.
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    void addOperation(Operation operation);

    std::size_t width() const { return workers_.size(); }

    // Blocks until no operation waits or runs. Not to be called from a worker.
    void waitUntilAllOperationsAreFinished();

private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Operation> waiting_;
    std::size_t running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace briarton
