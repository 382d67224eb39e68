/*
 * Checks how a request made through a business manager travels: it runs on the runtime's operation
 * queue, its result is announced to observers only when the manual main loop runs on the test's
 * thread, and each reply carries the RequestIdentity that was current when the request was made.
 * The tests also cover nested operations keeping that identity, a request without arguments
 * arriving with null user info, each result arriving once, posts from the main thread being
 * queued, and the shared BusinessManager registry handing out one instance of each manager.
 */
#include <atomic>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/EchoAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessRuntime.h"
#include "Business/BusinessManager/OpenDoorHistoryEntityManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Foundation/ManualMainLoop.h"
#include "Foundation/RequestIdentity.h"
#include "support/EchoManager.h"

namespace briarton {
namespace {

class RequestRoad : public ::testing::Test {
protected:
    // The runtime is shut down before the loop and center it was built on are destroyed.
    ~RequestRoad() override { runtime.shutdown(); }

    ManualMainLoop loop;
    NotificationCenter center;
    BusinessRuntime runtime{loop, center};
    test::EchoManager manager{runtime.context()};
};

TEST_F(RequestRoad, ResultReachesTheScreenOnTheMainThreadOnlyWhenTheLoopRuns) {
    std::vector<std::string> seen;
    std::thread::id deliveredOn;
    auto screen = center.addObserver(test::EchoAnnouncements::kEcho.ui(), [&](const Notification& n) {
        deliveredOn = std::this_thread::get_id();
        // Records page and ResultCode together, so one element like "1/0" shows both that the
        // argument came back and that the echo succeeded.
        seen.push_back(n.userInfo->at("page").get<std::string>() + "/" + n.userInfo->at("ResultCode").get<std::string>());
    });
    manager.requestEcho({{"page", "1"}});
    // Even with every worker operation finished nothing may have been delivered yet; delivery
    // waits for the loop.
    runtime.context().operationQueue.waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(seen.empty()) << "the worker only hands the result over; the main loop delivers it";

    ASSERT_TRUE(loop.runUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, std::vector<std::string>{"1/0"});
    // The loop runs on the test's thread, so the observer must have been called there.
    EXPECT_EQ(deliveredOn, std::this_thread::get_id());
}

TEST_F(RequestRoad, EachReplyBringsBackTheIdentityOfTheRequestItAnswers) {
    std::map<std::string, RequestIdentity::Id> answered;
    auto screen = center.addObserver(test::EchoAnnouncements::kEcho.ui(), [&](const Notification& n) {
        answered[n.userInfo->at("page").get<std::string>()] = n.request;
    });
    std::map<std::string, RequestIdentity::Id> asked;
    for (int i = 0; i < 12; ++i) {
        const std::string page = std::to_string(i);
        // Each of the twelve requests gets a fresh identity, kept so the reply's n.request can be
        // compared against it.
        asked[page] = RequestIdentity::next();
        // The scope makes this identity current until the end of the iteration, which covers the
        // requestEcho call.
        const RequestIdentity::Scope scope(asked[page]);
        manager.requestEcho({{"page", page}});
    }
    manager.requestEcho({{"page", "outside any request"}});
    EXPECT_EQ(RequestIdentity::current(), 0u) << "a scope ends with its request";
    // The request made outside every scope is expected back with identity 0, making thirteen
    // entries that must all match.
    asked["outside any request"] = 0;
    ASSERT_TRUE(loop.runUntil([&] { return answered.size() == asked.size(); }));
    EXPECT_EQ(answered, asked);
}

TEST_F(RequestRoad, WorkAnOperationQueuesInTurnServesTheSameRequest) {
    const RequestIdentity::Id request = RequestIdentity::next();
    // Starts at all ones rather than zero, so an inner operation that saw no identity (0) cannot
    // pass by matching an untouched value.
    std::atomic<RequestIdentity::Id> innerSaw{~RequestIdentity::Id{0}};
    {
        const RequestIdentity::Scope scope(request);
        // Only the outer operation is added inside the scope; the inner one is added from the
        // worker after the scope has ended on this thread, yet it must still see the request.
        runtime.context().operationQueue.addOperation([&] {
            runtime.context().operationQueue.addOperation([&] { innerSaw = RequestIdentity::current(); });
        });
    }
    // The test relies on this wait also covering the operation the outer one adds.
    runtime.context().operationQueue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(innerSaw.load(), request);
}

TEST_F(RequestRoad, ARequestWithoutArgumentsReachesTheProcessorAsNil) {
    int delivered = 0;
    bool nilInfo = false;
    auto screen = center.addObserver(test::EchoAnnouncements::kNothing.ui(), [&](const Notification& n) {
        ++delivered;
        nilInfo = n.userInfo == nullptr;
    });
    // requestNothing passes no arguments, so the observer must receive a null userInfo rather than
    // an empty dictionary.
    manager.requestNothing();
    ASSERT_TRUE(loop.runUntil([&] { return delivered == 1; }));
    EXPECT_TRUE(nilInfo);
}

TEST_F(RequestRoad, EveryResultWithDataArrivesExactlyOnce) {
    // A multiset keeps duplicates, so a page delivered twice in place of a missing one fails the
    // comparison with the twenty expected pages.
    std::multiset<std::string> pages;
    auto screen = center.addObserver(test::EchoAnnouncements::kEcho.ui(), [&](const Notification& n) {
        pages.insert(n.userInfo->at("page").get<std::string>());
    });
    std::multiset<std::string> expected;
    for (int i = 0; i < 20; ++i) {
        manager.requestEcho({{"page", std::to_string(i)}});
        expected.insert(std::to_string(i));
    }
    ASSERT_TRUE(loop.runUntil([&] { return pages.size() == 20; }));
    EXPECT_EQ(pages, expected);
}

TEST_F(RequestRoad, AnnouncingFromTheMainThreadNeverRunsObserversInsideTheCall) {
    int delivered = 0;
    auto screen = center.addObserver(test::EchoAnnouncements::kEcho.ui(), [&](const Notification&) { ++delivered; });
    // Even when posted from the main thread, the announcement is queued on the loop and no
    // observer runs before runUntilIdle.
    manager.postNotificationOnMainThreadName(test::EchoAnnouncements::kEcho.ui(), makeUserInfo({{"a", "b"}}));
    EXPECT_EQ(delivered, 0);
    loop.runUntilIdle();
    EXPECT_EQ(delivered, 1);
}

// Each manager accessor must return the same object every time, and the shared manager must be
// exactly the registry that was set. With no fixture here, the runtime is shut down by hand at the
// end.
TEST(BusinessManager, CreatesEveryManagerOnceAndTheSharedInstanceStaysTheSame) {
    ManualMainLoop loop;
    NotificationCenter center;
    BusinessRuntime runtime(loop, center);
    BusinessManager registry(runtime.context());
    BusinessManager::setSharedManager(&registry);

    EXPECT_EQ(&BusinessManager::sharedManager(), &registry);
    EXPECT_EQ(&BusinessManager::sharedManager().systemAccountManager(), &registry.systemAccountManager());
    EXPECT_EQ(&registry.openDoorHistoryEntityManager(), &registry.openDoorHistoryEntityManager());
    runtime.shutdown();
}

}  // namespace
}  // namespace briarton
