#include "Foundation/OperationQueue.h"

#include <cerrno>

namespace briarton {

OperationQueue::Worker::Worker() { sem_init(&wakes, 0, 0); }

OperationQueue::Worker::~Worker() { sem_destroy(&wakes); }

void OperationQueue::Worker::sleep() {
    while (sem_wait(&wakes) != 0 && errno == EINTR) {
    }
}

void OperationQueue::Worker::wake() { sem_post(&wakes); }

OperationQueue::OperationQueue(std::size_t width) : width_(width) {
    workers_.reserve(width);
    idleWorkers_.reserve(width);
    for (std::size_t i = 0; i < width; ++i) {
        auto worker = std::make_unique<Worker>();
        Worker& self = *worker;
        workers_.push_back(std::move(worker));
        self.thread = std::thread([this, &self] { work(self); });
    }
}

OperationQueue::~OperationQueue() { shutdown(); }

void OperationQueue::shutdown() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        waiting_.clear();
    }
    for (auto& worker : workers_) {
        worker->wake();
    }
    for (auto& worker : workers_) {
        if (worker->thread.joinable()) {
            worker->thread.join();
        }
    }
}

void OperationQueue::addOperation(Operation operation) {
    Worker* called = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        waiting_.push_back(std::move(operation));
        if (!idleWorkers_.empty()) {
            called = idleWorkers_.back();
            idleWorkers_.pop_back();
        }
    }
    // With no idle worker, a busy one takes the operation when it finishes its own.
    if (called) {
        called->wake();
    }
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
    std::unique_lock lock(mutex_);
    allDone_.wait(lock, [this] { return waiting_.empty() && running_ == 0; });
}

void OperationQueue::work(Worker& self) {
    std::unique_lock lock(mutex_);
    for (;;) {
        if (stopping_) {
            return;
        }
        if (waiting_.empty()) {
            // Off the idle list again once woken; should another worker have taken what this one
            // was called for, it goes back to sleep.
            idleWorkers_.push_back(&self);
            lock.unlock();
            self.sleep();
            lock.lock();
            continue;
        }
        Operation operation = std::move(waiting_.front());
        waiting_.pop_front();
        ++running_;
        lock.unlock();
        operation();
        operation = nullptr;  // release what the operation holds before it counts as finished
        lock.lock();
        --running_;
        if (waiting_.empty() && running_ == 0) {
            allDone_.notify_all();
        }
    }
}

}  // namespace briarton
