/*
 * Checks that QtMainLoop runs tasks given to post on the main thread in the order they were
 * posted, from any thread, and never inside the call to post itself. It also checks that
 * postWhenIdle tasks wait until deferred tasks and pending Qt events have drained, and that they
 * wait while tracking is on. Each test builds its own loop and posts from the main thread or from
 * worker threads. It then drives the Qt event loop with test::pumpUntil until the log reaches the
 * expected size, and compares the order. EventProbe writes ordinary Qt events into the same log,
 * so they can be placed among the loop's tasks.
 */
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/Qt/QtMainLoop.h"
#include "app/ScreenTestSupport.h"

namespace briarton {
namespace {

// Records when a plain posted Qt event arrives, to compare with the loop's own deliveries.
class EventProbe : public QObject {
public:
    // Keeps a reference to the test's log, so the probe must not outlive that vector; in each test
    // both are locals of the same scope.
    explicit EventProbe(std::vector<std::string>& log) : log_(log) {}
    bool event(QEvent* event) override {
        // Only QEvent::User is logged and accepted; every other event goes on to QObject::event so
        // the object's normal handling is kept.
        if (event->type() == QEvent::User) {
            log_.push_back("event");
            return true;
        }
        return QObject::event(event);
    }

private:
    std::vector<std::string>& log_;
};

TEST(QtMainLoop, RunsDeferredTasksInPostingOrderAcrossThreadsAndNeverInsideTheCaller) {
    QtMainLoop loop;
    std::vector<std::string> log;
    loop.post([&] { log.push_back("main-1"); });
    // Posting from the main thread still does not run the task; it waits until the event loop is
    // pumped.
    EXPECT_TRUE(log.empty());
    std::thread worker([&] {
        EXPECT_FALSE(loop.isMainThread());
        loop.post([&] {
            log.push_back("worker");
            // A task posted by a running task joins the back of the queue, behind main-2, which
            // was already waiting.
            loop.post([&] { log.push_back("posted-by-task"); });
        });
    });
    // Joining before main-2 is posted guarantees that the worker's task is queued ahead of main-2,
    // which fixes the expected order.
    worker.join();
    loop.post([&] { log.push_back("main-2"); });
    ASSERT_TRUE(test::pumpUntil([&] { return log.size() == 4; }));
    // Trace: main-1, worker and main-2 run in posting order; posted-by-task was queued only while
    // worker ran, so it comes last.
    EXPECT_EQ(log, (std::vector<std::string>{"main-1", "worker", "main-2", "posted-by-task"}));
    EXPECT_TRUE(loop.isMainThread());
}

TEST(QtMainLoop, KeepsEachThreadsOrderUnderConcurrentPosting) {
    QtMainLoop loop;
    constexpr int kThreads = 4;
    // Four threads of 500 tasks each give 2000 tasks, the total that done must reach.
    constexpr int kTasks = 500;
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> done = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kTasks; ++i) {
                loop.post([&, t, i] {
                    // The vectors are appended without a lock, relying on the tasks running one at
                    // a time on the loop's thread.
                    seen[t].push_back(i);
                    ++done;
                });
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    ASSERT_TRUE(test::pumpUntil([&] { return done == kThreads * kTasks; }));
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), size_t(kTasks));
        // Tasks from different threads may interleave freely; only each thread's own order is
        // checked.
        EXPECT_TRUE(std::is_sorted(seen[t].begin(), seen[t].end())) << "thread " << t;
    }
}

TEST(QtMainLoop, RunsIdleTasksOnlyAfterDeferredTasksAndPendingEvents) {
    QtMainLoop loop;
    std::vector<std::string> log;
    EventProbe probe(log);
    // Posted first, yet expected last.
    loop.postWhenIdle([&] { log.push_back("idle"); });
    loop.post([&] {
        log.push_back("deferred");
        loop.post([&] { log.push_back("deferred-again"); });
    });
    // The User event is queued after "deferred" but before "deferred-again" is posted, so it runs
    // between them; the idle task waits behind all three.
    QCoreApplication::postEvent(&probe, new QEvent(QEvent::User));
    ASSERT_TRUE(test::pumpUntil([&] { return log.size() == 4; }));
    EXPECT_EQ(log, (std::vector<std::string>{"deferred", "event", "deferred-again", "idle"}));
}

TEST(QtMainLoop, IdleTaskPostedByAnIdleTaskWaitsForTheNextIdlePoint) {
    QtMainLoop loop;
    std::vector<std::string> log;
    loop.postWhenIdle([&] {
        log.push_back("idle-1");
        // Both of these are posted from inside an idle task; the deferred one still runs before
        // the new idle task.
        loop.postWhenIdle([&] { log.push_back("idle-2"); });
        loop.post([&] { log.push_back("deferred"); });
    });
    ASSERT_TRUE(test::pumpUntil([&] { return log.size() == 3; }));
    EXPECT_EQ(log, (std::vector<std::string>{"idle-1", "deferred", "idle-2"}));
}

TEST(QtMainLoop, IdleTaskPostedFromAWorkerRunsOnTheMainThreadAfterDeferredTasksAndTracking) {
    QtMainLoop loop;
    std::vector<std::string> log;
    bool offMain = false;
    loop.setTracking(true);
    std::thread worker([&] {
        loop.post([&] { log.push_back("deferred-1"); });
        loop.postWhenIdle([&] {
            offMain = offMain || !loop.isMainThread();
            log.push_back("idle");
        });
        loop.post([&] { log.push_back("deferred-2"); });
    });
    worker.join();
    EXPECT_TRUE(log.empty());
    ASSERT_TRUE(test::pumpUntil([&] { return log.size() == 2; }));
    // One extra pass of the event loop gives a held idle task the chance to run, so the next check
    // can show that it did not.
    QCoreApplication::processEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"deferred-1", "deferred-2"})) << "idle work waits while the user drags";

    // Clearing tracking releases the held idle task at the next idle point.
    loop.setTracking(false);
    ASSERT_TRUE(test::pumpUntil([&] { return log.size() == 3; }));
    EXPECT_EQ(log.back(), "idle");
    EXPECT_FALSE(offMain);
}

TEST(QtMainLoop, TrackingHoldsIdleTasksButNotDeferredOnes) {
    QtMainLoop loop;
    std::vector<std::string> log;
    EventProbe probe(log);
    loop.setTracking(true);
    loop.postWhenIdle([&] { log.push_back("idle"); });
    loop.post([&] { log.push_back("deferred"); });
    // A low-priority event posted after the idle check is delivered after it.
    QCoreApplication::postEvent(&probe, new QEvent(QEvent::User), Qt::LowEventPriority);
    // The deferred task and the event are both delivered while tracking is on; only the idle task
    // is held.
    ASSERT_TRUE(test::pumpUntil([&] { return log.size() == 2; }));
    EXPECT_EQ(log, (std::vector<std::string>{"deferred", "event"}));

    loop.setTracking(false);
    ASSERT_TRUE(test::pumpUntil([&] { return log.size() == 3; }));
    EXPECT_EQ(log.back(), "idle");
}

}  // namespace
}  // namespace briarton
