#include "Foundation/OperationQueue.h"

#include <sched.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace briarton {

OperationQueue::Worker::Worker() { sem_init(&wakes, 0, 0); }

OperationQueue::Worker::~Worker() { sem_destroy(&wakes); }

namespace {

// How long a worker that has just finished an operation keeps looking for the next one before it
// sleeps. Work comes in bursts: the main thread handles one reply and asks for the next, or a
// screen asks for a few things at once, and the next operation typically arrives within a hundred
// microseconds. A worker that has already gone to sleep then costs it a wake-up, and waking a
// thread whose CPU has gone idle takes tens of microseconds on a virtual machine or a CPU in a deep
// idle state, paid again by the HTTP exchange that the operation starts on that cold CPU. Looking a
// little longer than that wake costs little next to the operation it just ran. With one CPU,
// looking would only delay the thread that is to post the work, so the worker sleeps at once.
constexpr std::chrono::microseconds kLookForWork{150};

std::chrono::microseconds lookForWork() {
    static const bool severalCpus = [] {
        // The CPUs this process may run on, which can be fewer than the machine has.
        cpu_set_t allowed;
        CPU_ZERO(&allowed);
        if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
            return CPU_COUNT(&allowed) > 1;
        }
        return std::thread::hardware_concurrency() > 1;
    }();
    return severalCpus ? kLookForWork : std::chrono::microseconds::zero();
}

void relaxCpu() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

}  // namespace

void OperationQueue::Worker::sleep(std::chrono::microseconds lookFor) {
    if (lookFor > std::chrono::microseconds::zero()) {
        // A post finds no sleeper while the worker looks, so the waker makes no system call either.
        const auto until = std::chrono::steady_clock::now() + lookFor;
        do {
            for (int i = 0; i < 64; ++i) {
                if (sem_trywait(&wakes) == 0) {
                    return;
                }
                relaxCpu();
            }
        } while (std::chrono::steady_clock::now() < until);
    }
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
        waiting_.push_back({std::move(operation), RequestIdentity::current()});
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

bool OperationQueue::isIdle() {
    const std::lock_guard lock(mutex_);
    return waiting_.empty() && running_ == 0;
}

void OperationQueue::work(Worker& self) {
    std::unique_lock lock(mutex_);
    bool finishedOne = false;
    for (;;) {
        if (stopping_) {
            return;
        }
        if (waiting_.empty()) {
            // Off the idle list again once woken; should another worker have taken what this one
            // was called for, it goes back to sleep.
            idleWorkers_.push_back(&self);
            lock.unlock();
            self.sleep(finishedOne ? lookForWork() : std::chrono::microseconds::zero());
            finishedOne = false;
            lock.lock();
            continue;
        }
        Waiting next = std::move(waiting_.front());
        waiting_.pop_front();
        ++running_;
        lock.unlock();
        {
            const RequestIdentity::Scope asked(next.request);
            next.operation();
            next.operation = nullptr;  // release what the operation holds before it counts as finished
        }
        lock.lock();
        --running_;
        finishedOne = true;
        if (waiting_.empty() && running_ == 0) {
            allDone_.notify_all();
        }
    }
}

}  // namespace briarton
