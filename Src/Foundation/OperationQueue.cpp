#include "Foundation/OperationQueue.h"

namespace briarton {

OperationQueue::OperationQueue(std::size_t width) : width_(width) {
    workers_.reserve(width);
    for (std::size_t i = 0; i < width; ++i) {
        workers_.emplace_back([this] { work(); });
    }
}

OperationQueue::~OperationQueue() { shutdown(); }

void OperationQueue::shutdown() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.clear();
    }
    wake_.notify_all();
    for (auto& worker : workers_) {
        if (worker.joinable()) {
            worker.join();
        }
    }
}

void OperationQueue::addOperation(Operation operation) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        waiting_.push_back(std::move(operation));
    }
    wake_.notify_one();
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return waiting_.empty() && running_ == 0; });
}

void OperationQueue::work() {
    for (;;) {
        Operation operation;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            if (stopping_) {
                return;
            }
            operation = std::move(waiting_.front());
            waiting_.pop_front();
            ++running_;
        }
        operation();
        operation = nullptr;  // release what the operation holds before it counts as finished
        {
            std::lock_guard lock(mutex_);
            --running_;
        }
        idle_.notify_all();
    }
}

}  // namespace briarton
