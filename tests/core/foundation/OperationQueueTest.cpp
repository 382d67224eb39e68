#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Business/CustomOperationQueue.h"

namespace briarton {
namespace {

// Operations that block until the test lets them go, so the test can see which have started.
class Gate {
public:
    void enter(int id) {
        std::unique_lock lock(mutex_);
        started_.push_back(id);
        changed_.notify_all();
        changed_.wait(lock, [&] { return released_ > 0; });
        --released_;
    }
    void release(int count = 1) {
        std::lock_guard lock(mutex_);
        released_ += count;
        changed_.notify_all();
    }
    void waitForStarted(std::size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return started_.size() >= count; });
    }
    std::vector<int> started() {
        std::lock_guard lock(mutex_);
        return started_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> started_;
    int released_ = 0;
};

TEST(CustomOperationQueue, RunsThreeAtOnceAndStartsTheRestInOrderAsOthersEnd) {
    CustomOperationQueue queue;
    EXPECT_EQ(queue.width(), 3u);
    Gate gate;
    for (int id = 1; id <= 5; ++id) {
        queue.addOperation([&gate, id] { gate.enter(id); });
    }
    gate.waitForStarted(3);
    auto started = gate.started();
    std::sort(started.begin(), started.end());
    EXPECT_EQ(started, (std::vector<int>{1, 2, 3})) << "the fourth waits while three run";

    gate.release();
    gate.waitForStarted(4);
    EXPECT_EQ(gate.started().back(), 4);
    gate.release();
    gate.waitForStarted(5);
    EXPECT_EQ(gate.started().back(), 5);
    gate.release(3);
    queue.waitUntilAllOperationsAreFinished();
}

TEST(CustomOperationQueue, OperationsThatComeOneAfterAnotherRunOnOneWorker) {
    CustomOperationQueue queue;
    // Three operations that can only finish together: every worker of the width runs one.
    const auto occupyEveryWorker = [&queue] {
        Gate gate;
        for (int id = 1; id <= 3; ++id) {
            queue.addOperation([&gate, id] { gate.enter(id); });
        }
        gate.waitForStarted(3);
        gate.release(3);
        queue.waitUntilAllOperationsAreFinished();
    };
    // Every worker runs once first, so that all of them are waiting for work.
    occupyEveryWorker();

    std::set<std::thread::id> threads;
    for (int i = 0; i < 20; ++i) {
        queue.addOperation([&threads] { threads.insert(std::this_thread::get_id()); });
        queue.waitUntilAllOperationsAreFinished();
    }
    EXPECT_EQ(threads.size(), 1u) << "the worker that finished last takes the next operation";

    // Work that comes at once still spreads over the width.
    occupyEveryWorker();
}

TEST(OperationQueue, WorkAddedAfterShutdownNeverRuns) {
    std::atomic<int> ran{0};
    OperationQueue queue(2);
    queue.addOperation([&] { ++ran; });
    queue.waitUntilAllOperationsAreFinished();
    queue.shutdown();
    queue.addOperation([&] { ++ran; });
    queue.shutdown();
    EXPECT_EQ(ran.load(), 1);
}

}  // namespace
}  // namespace briarton
