/*
 * Keeps a deferred queue and an idle queue under one mutex; any thread fills them, and the main
 * thread drains them. runUntilIdle empties the deferred queue, then runs the idle tasks when
 * nothing deferred is pending and tracking is off, and repeats. runUntil adds a wait on the
 * condition variable that every post signals, for work that arrives from other threads.
 */
#include "Foundation/ManualMainLoop.h"

#include <cassert>

namespace briarton {

ManualMainLoop::ManualMainLoop() : mainThread_(std::this_thread::get_id()) {}

void ManualMainLoop::post(Task task) {
    {
        std::lock_guard lock(mutex_);
        deferred_.push_back(std::move(task));
    }
    posted_.notify_all();
}

void ManualMainLoop::postWhenIdle(Task task) {
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(task));
    }
    posted_.notify_all();
}

bool ManualMainLoop::isMainThread() const { return std::this_thread::get_id() == mainThread_; }

void ManualMainLoop::setTracking(bool tracking) {
    std::lock_guard lock(mutex_);
    tracking_ = tracking;
}

bool ManualMainLoop::runOneDeferred() {
    Task task;
    {
        std::lock_guard lock(mutex_);
        if (deferred_.empty()) {
            return false;
        }
        task = std::move(deferred_.front());
        deferred_.pop_front();
    }
    // The task runs outside the lock, so it may post more work without deadlocking.
    task();
    return true;
}

int ManualMainLoop::runIdleSnapshot() {
    std::deque<Task> snapshot;
    {
        std::lock_guard lock(mutex_);
        if (tracking_ || !deferred_.empty()) {
            return 0;
        }
        // Idle tasks posted while this batch runs wait for the next round.
        snapshot.swap(idle_);
    }
    for (auto& task : snapshot) {
        task();
    }
    return static_cast<int>(snapshot.size());
}

int ManualMainLoop::runUntilIdle() {
    assert(isMainThread());
    int ran = 0;
    for (;;) {
        int before = ran;
        while (runOneDeferred()) {
            ++ran;
        }
        ran += runIdleSnapshot();
        // Stops only after a round that ran nothing.
        if (ran == before) {
            return ran;
        }
    }
}

bool ManualMainLoop::runUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        runUntilIdle();
        if (condition()) {
            return true;
        }
        std::unique_lock lock(mutex_);
        // On timeout a last pump runs, so work posted just before the deadline still counts toward
        // the condition.
        if (!posted_.wait_until(lock, deadline,
                                [this] { return !deferred_.empty() || (!idle_.empty() && !tracking_); })) {
            lock.unlock();
            runUntilIdle();
            return condition();
        }
    }
}

}  // namespace briarton
