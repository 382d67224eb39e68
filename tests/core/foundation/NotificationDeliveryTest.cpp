/*
 * Tests how notifications travel from enqueueing to observers. NotificationQueue holds what is
 * enqueued and hands it to a NotificationCenter only when a ManualMainLoop, driven by hand through
 * runUntilIdle or runUntil, reaches an idle point, merging repeated empty notifications of one
 * name on the way. The center calls each observer of a name synchronously, in the order they were
 * added. Observers record what they saw as strings built by describe, and each test compares those
 * lists. Observations are handles whose reset removes the observer, whether from inside a handler,
 * after the center is gone, or from another thread while a handler runs.
 */
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/ManualMainLoop.h"
#include "Foundation/NotificationCenter.h"
#include "Foundation/NotificationQueue.h"

namespace briarton {
namespace {

// What an observer saw: the name, when present the "n" entry of the user info, and the request it
// answers when it answers one.
std::string describe(const Notification& n) {
    // A request of zero counts as none and adds no suffix, so {"A", nullptr, 2} reads "A:-#2"
    // while {"A", nullptr} reads "A:-".
    const std::string request = n.request ? "#" + std::to_string(n.request) : "";
    // Null user info and an object without "n" both print "-", so an empty object and a null are
    // indistinguishable here, as the coalescing table needs.
    if (!n.userInfo || !n.userInfo->contains("n")) {
        return n.name + ":-" + request;
    }
    // The value is read as a string, which holds because withInfo is the only way the tests fill
    // "n".
    return n.name + ":" + n.userInfo->at("n").get<std::string>() + request;
}

UserInfo withInfo(const std::string& n) { return makeUserInfo({{"n", n}}); }

// One table row: the notifications enqueued in order and the describe strings expected after a
// single idle point.
struct CoalescingCase {
    const char* title;
    std::vector<Notification> enqueued;
    std::vector<std::string> delivered;
};

class NotificationQueueCoalescing : public ::testing::TestWithParam<CoalescingCase> {};

// Each row is enqueued before the loop runs, then one runUntilIdle must deliver exactly the row's
// list.
TEST_P(NotificationQueueCoalescing, DeliversAtIdleInOrder) {
    ManualMainLoop loop;
    NotificationCenter center;
    NotificationQueue queue(loop, center);
    std::vector<std::string> seen;
    auto a = center.addObserver("A", [&](const Notification& n) { seen.push_back(describe(n)); });
    auto b = center.addObserver("B", [&](const Notification& n) { seen.push_back(describe(n)); });

    for (const auto& n : GetParam().enqueued) {
        queue.enqueueWhenIdle(n);
    }
    EXPECT_TRUE(seen.empty()) << "nothing is posted before the loop is idle";
    loop.runUntilIdle();
    EXPECT_EQ(seen, GetParam().delivered);
}

// An empty notification replaces an earlier empty one of the same name and request and takes the
// later place, so A, B, A delivers B then A. One with info is never merged and never removes
// anything. Different requests keep their own entries, so requests 1, 2, 1 deliver #2 then #1.
INSTANTIATE_TEST_SUITE_P(
    Table, NotificationQueueCoalescing,
    ::testing::Values(
        CoalescingCase{"TwoEmptySameName", {{"A", nullptr}, {"A", nullptr}}, {"A:-"}},
        CoalescingCase{"EmptyObjectCountsAsEmpty", {{"A", makeUserInfo(Dict::object())}, {"A", nullptr}}, {"A:-"}},
        CoalescingCase{"EmptyMovesToTheEnd", {{"A", nullptr}, {"B", nullptr}, {"A", nullptr}}, {"B:-", "A:-"}},
        CoalescingCase{"EmptyOfOtherNamesStay", {{"A", nullptr}, {"B", nullptr}}, {"A:-", "B:-"}},
        CoalescingCase{"WithInfoNeverMerged", {{"A", withInfo("1")}, {"A", withInfo("2")}}, {"A:1", "A:2"}},
        CoalescingCase{"EmptyNeverRemovesWithInfo", {{"A", withInfo("1")}, {"A", nullptr}}, {"A:1", "A:-"}},
        CoalescingCase{"WithInfoKeepsEarlierEmpty", {{"A", nullptr}, {"A", withInfo("1")}}, {"A:-", "A:1"}},
        CoalescingCase{"EmptyRepliesToTwoRequestsBothArrive",
                       {{"A", nullptr, 1}, {"A", nullptr, 2}, {"A", nullptr, 1}},
                       {"A:-#2", "A:-#1"}},
        CoalescingCase{"MixedNamesKeepOrder",
                       {{"A", withInfo("1")}, {"B", nullptr}, {"A", nullptr}, {"B", withInfo("2")}, {"A", nullptr}},
                       {"A:1", "B:-", "B:2", "A:-"}}),
    [](const auto& info) { return std::string(info.param.title); });

// A's handler enqueues B. The check inside it proves B is not posted re-entrantly, and the final
// list proves the same runUntilIdle still reaches a later idle point for B.
TEST(NotificationQueue, EnqueuedDuringDeliveryWaitsForTheNextIdlePoint) {
    ManualMainLoop loop;
    NotificationCenter center;
    NotificationQueue queue(loop, center);
    std::vector<std::string> seen;
    auto a = center.addObserver("A", [&](const Notification& n) {
        seen.push_back(describe(n));
        queue.enqueueWhenIdle({"B", withInfo("later")});
        EXPECT_EQ(seen.size(), 1u) << "B must not be posted inside A's delivery";
    });
    auto b = center.addObserver("B", [&](const Notification& n) { seen.push_back(describe(n)); });
    queue.enqueueWhenIdle({"A", withInfo("1")});
    loop.runUntilIdle();
    EXPECT_EQ(seen, (std::vector<std::string>{"A:1", "B:later"}));
}

// The worker posts one deferred call, then 50 notifications with info, then two empty ones that
// merge into one. Expected is therefore the deferred call first, then A:0 to A:49, then a single
// A:-.
TEST(NotificationQueue, EnqueuedFromAWorkerIsPostedOnTheMainThreadInOrderAfterItsDeferredCalls) {
    ManualMainLoop loop;
    NotificationCenter center;
    NotificationQueue queue(loop, center);
    std::vector<std::string> seen;
    bool offMain = false;
    auto a = center.addObserver("A", [&](const Notification& n) {
        offMain = offMain || !loop.isMainThread();
        seen.push_back(describe(n));
    });
    std::vector<std::string> expected{"deferred"};
    std::thread worker([&] {
        loop.post([&] { seen.push_back("deferred"); });
        for (int i = 0; i < 50; ++i) {
            queue.enqueueWhenIdle({"A", withInfo(std::to_string(i))});
        }
        queue.enqueueWhenIdle({"A", nullptr});
        queue.enqueueWhenIdle({"A", nullptr});
    });
    for (int i = 0; i < 50; ++i) {
        expected.push_back("A:" + std::to_string(i));
    }
    expected.push_back("A:-");
    worker.join();
    EXPECT_TRUE(seen.empty()) << "nothing is posted before the main loop runs";
    // runUntil stops once enough has been seen; the following runUntilIdle lets any extra delivery
    // show up as a mismatch.
    ASSERT_TRUE(loop.runUntil([&] { return seen.size() >= expected.size(); }));
    loop.runUntilIdle();
    EXPECT_EQ(seen, expected);
    // offMain becomes true if any delivery ran on a thread other than the loop's main thread, the
    // one driving runUntil.
    EXPECT_FALSE(offMain);
}

TEST(NotificationQueue, WaitsWhileTrackingAndDeliversAfterwards) {
    ManualMainLoop loop;
    NotificationCenter center;
    NotificationQueue queue(loop, center);
    int delivered = 0;
    auto a = center.addObserver("A", [&](const Notification&) { ++delivered; });
    // While tracking, the idle point is never reached, so the queued notification waits until
    // tracking is switched off and the loop runs again.
    loop.setTracking(true);
    queue.enqueueWhenIdle({"A", withInfo("1")});
    loop.runUntilIdle();
    EXPECT_EQ(delivered, 0);
    loop.setTracking(false);
    loop.runUntilIdle();
    EXPECT_EQ(delivered, 1);
}

TEST(ManualMainLoop, DeferredCallsRunInPostingOrderAndNeverInsideTheCaller) {
    ManualMainLoop loop;
    std::vector<int> order;
    loop.post([&] {
        order.push_back(1);
        // A call posted from inside a deferred call joins the back of the line, after 2, which was
        // already waiting.
        loop.post([&] { order.push_back(3); });
        EXPECT_EQ(order.size(), 1u) << "a call posted from the main thread runs later";
    });
    loop.post([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    loop.runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST(ManualMainLoop, CallsFromOneWorkerKeepTheirOrderAndIdleWorkWaitsForThem) {
    ManualMainLoop loop;
    std::vector<int> order;
    // This idle work is posted before any of the worker's 100 calls, yet it must run after all of
    // them.
    loop.postWhenIdle([&] { order.push_back(-1); });
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i) {
            loop.post([&order, i] { order.push_back(i); });
        }
    });
    worker.join();
    loop.runUntilIdle();
    ASSERT_EQ(order.size(), 101u);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    }
    EXPECT_EQ(order.back(), -1) << "idle work runs after every pending deferred call";
}

TEST(NotificationCenter, PostsSynchronouslyToEveryObserverOfTheName) {
    NotificationCenter center;
    std::vector<std::string> seen;
    auto first = center.addObserver("A", [&](const Notification& n) { seen.push_back("first " + describe(n)); });
    auto second = center.addObserver("A", [&](const Notification& n) { seen.push_back("second " + describe(n)); });
    // The observer of B is registered only to show that posting A never reaches it.
    auto other = center.addObserver("B", [&](const Notification& n) { seen.push_back("other " + describe(n)); });
    center.post("A", withInfo("x"));
    EXPECT_EQ(seen, (std::vector<std::string>{"first A:x", "second A:x"}));
}

TEST(NotificationCenter, ObserverRemovedDuringAPostIsSkippedAndTheRestStillDelivered) {
    NotificationCenter center;
    std::vector<std::string> seen;
    // Declared before first, so that first's handler can reset one and assign the other by
    // reference.
    Observation second;
    Observation added;
    auto first = center.addObserver("A", [&](const Notification&) {
        seen.push_back("first");
        second.reset();
        added = center.addObserver("A", [&](const Notification&) { seen.push_back("added"); });
    });
    second = center.addObserver("A", [&](const Notification&) { seen.push_back("second"); });
    auto third = center.addObserver("A", [&](const Notification&) { seen.push_back("third"); });

    // second is removed mid-post and skipped, and added, which was registered during this post, is
    // not called until the next one.
    center.post("A");
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "third"}));

    seen.clear();
    first.reset();
    center.post("A");
    EXPECT_EQ(seen, (std::vector<std::string>{"third", "added"}));
}

TEST(NotificationCenter, ObserverMayRemoveItselfWhileHandling) {
    NotificationCenter center;
    int calls = 0;
    Observation self;
    // The handler resets its own handle, so the second post finds no observer and calls stays 1.
    self = center.addObserver("A", [&](const Notification&) {
        ++calls;
        self.reset();
    });
    center.post("A");
    center.post("A");
    EXPECT_EQ(calls, 1);
}

TEST(NotificationCenter, ObservationOutlivingTheCenterIsHarmless) {
    Observation kept;
    {
        NotificationCenter center;
        kept = center.addObserver("A", [](const Notification&) {});
    }
    // Resetting after the center is destroyed must not touch it, and the handle then tests false.
    kept.reset();
    EXPECT_FALSE(kept);
}

TEST(NotificationCenter, RemovalFromAnotherThreadWaitsForARunningHandler) {
    NotificationCenter center;
    std::atomic<bool> inside{false};
    std::atomic<bool> release{false};
    std::atomic<bool> finished{false};
    auto observation = std::make_unique<Observation>(center.addObserver("A", [&](const Notification&) {
        inside = true;
        while (!release) {
            std::this_thread::yield();
        }
        finished = true;
    }));
    // The handler runs on the poster thread and spins until released, so removal overlaps a
    // running handler.
    std::thread poster([&] { center.post("A"); });
    while (!inside) {
        std::this_thread::yield();
    }
    // The remover's reset must block until the handler returns, so finished is already true once
    // the remover joins.
    std::thread remover([&] { observation.reset(); });
    release = true;
    remover.join();
    EXPECT_TRUE(finished) << "the handle returned only after the handler was done";
    poster.join();
}

}  // namespace
}  // namespace briarton
