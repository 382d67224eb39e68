#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "Foundation/MainLoop.h"

namespace briarton {

// A main loop that runs only when its owner pumps it: the thread that creates it is the main
// thread. Tests use it to make every delivery deterministic.
class ManualMainLoop final : public MainLoop {
public:
    ManualMainLoop();

    void post(Task task) override;
    void postWhenIdle(Task task) override;
    bool isMainThread() const override;
    void setTracking(bool tracking) override;

    // Runs deferred tasks until none is left, then the idle tasks, and repeats until nothing runs.
    // Returns the number of tasks it ran.
    int runUntilIdle();

    // Pumps, waiting for work posted from other threads (deferred or idle), until the condition
    // holds or the time is up. Returns the condition's last value. The default time only ends a wait
    // for something that never comes: on a loaded machine, under a sanitizer, one login through the
    // local server can take many seconds.
    bool runUntil(const std::function<bool()>& condition,
                  std::chrono::milliseconds timeout = std::chrono::seconds(60));

private:
    bool runOneDeferred();
    int runIdleSnapshot();

    const std::thread::id mainThread_;
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<Task> deferred_;
    std::deque<Task> idle_;
    bool tracking_ = false;
};

}  // namespace briarton
