#include <atomic>
#include <chrono>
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

// Producers that each wait for their last operation before adding the next: every worker keeps
// going to sleep just as new work arrives, where a lost wake-up would leave an operation waiting
// behind sleeping workers. Each wait has a deadline, so a lost wake-up fails instead of hanging.
TEST(CustomOperationQueue, ManyProducersOfShortOperationsNeverLeaveOneWaiting) {
    constexpr int kProducers = 4;
    constexpr int kOperationsEach = 2000;
    struct Producer {
        std::mutex mutex;
        std::condition_variable finished;
        int done = 0;
    };
    // Outlives the queue, so that operations left behind by a failed wait still find their producer.
    std::vector<Producer> state(kProducers);
    std::atomic<int> lost{0};
    CustomOperationQueue queue;
    std::vector<std::thread> producers;
    for (auto& producer : state) {
        producers.emplace_back([&queue, &lost, &producer] {
            for (int i = 1; i <= kOperationsEach; ++i) {
                queue.addOperation([&producer] {
                    std::lock_guard lock(producer.mutex);
                    ++producer.done;
                    producer.finished.notify_one();
                });
                std::unique_lock lock(producer.mutex);
                if (!producer.finished.wait_for(lock, std::chrono::minutes(1), [&] { return producer.done == i; })) {
                    ++lost;
                    return;
                }
            }
        });
    }
    for (auto& producer : producers) {
        producer.join();
    }
    ASSERT_EQ(lost.load(), 0) << "an operation stayed waiting while workers slept";
    queue.waitUntilAllOperationsAreFinished();
    for (auto& producer : state) {
        EXPECT_EQ(producer.done, kOperationsEach);
    }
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
