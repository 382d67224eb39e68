#include <atomic>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "DataAccess/Accessor/ReportEntityAccessor.h"
#include "DataAccess/BaseAccessor.h"
#include "DataAccess/Entity/ReportEntity.h"
#include "StoreFixture.h"

namespace briarton::test {
namespace {

// The store's main-thread operations called from a worker: the worker waits while the test, as
// the main thread, pumps its loop.
class MainThreadStore : public StoreFixture {
protected:
    // Runs the work on a thread of its own and pumps the main loop until it has ended.
    void onWorkerPumping(const std::function<void()>& work) {
        std::atomic<bool> finished = false;
        std::thread worker([&] {
            work();
            finished = true;
            loop.post([] {});  // wakes the pumping main thread
        });
        EXPECT_TRUE(loop.runUntil([&] { return finished.load(); }));
        worker.join();
    }

    std::shared_ptr<ReportEntity> newReport(const std::string& id) const {
        auto report = BaseAccessor::newManagerObjectOnMainThread<ReportEntity>();
        report->setSystemAccountID(scope.account);
        report->setCommunityID(scope.community);
        report->setReportID(id);
        return report;
    }

    static FetchRequest allReports() { return FetchRequest(ReportEntity::entityDescription()); }

    ReportEntityAccessor reports{scope};
};

TEST_F(MainThreadStore, AWorkersCallsChangeAndReadTheMainThreadsContext) {
    std::shared_ptr<ReportEntity> inserted;
    BaseAccessor::Objects fetchedThere;
    std::optional<std::size_t> counted;
    onWorkerPumping([&] {
        inserted = newReport("r1");
        EXPECT_TRUE(BaseAccessor::insertObjectOnMainThread(inserted));
        EXPECT_TRUE(BaseAccessor::saveOnMainThread());
        fetchedThere = BaseAccessor::executeFetchRequestOnMainThread(allReports()).value_or(BaseAccessor::Objects{});
        counted = BaseAccessor::countForFetchRequestOnMainThread(allReports());
        // This thread's own context sees the saved row as an object of its own.
        EXPECT_NE(reports.reportEntityWithID("r1"), inserted);
    });
    EXPECT_EQ(countRows("ReportEntity"), 1);
    EXPECT_EQ(counted, 1u);
    // The records the worker was given are the main context's own.
    ASSERT_EQ(fetchedThere.size(), 1u);
    EXPECT_EQ(fetchedThere[0], inserted);
    EXPECT_EQ(reports.reportEntityWithID("r1"), inserted);
    EXPECT_EQ(BaseAccessor::objectWithIDOnMainThread(inserted->objectID()), inserted);

    onWorkerPumping([&] {
        EXPECT_TRUE(BaseAccessor::deleteObjectOnMainThread(inserted));
        EXPECT_TRUE(BaseAccessor::saveOnMainThread());
    });
    EXPECT_EQ(countRows("ReportEntity"), 0);
}

TEST_F(MainThreadStore, RecordsOfAnotherContextAreLookedUpInOrderAndTheMissingLeftOut) {
    auto first = newReport("a");
    auto gone = newReport("b");
    auto last = newReport("c");
    auto unsaved = newReport("d");
    for (const auto& report : {first, gone, last}) {
        ASSERT_TRUE(reports.insertReportEntity(report));
    }
    ASSERT_TRUE(reports.save());
    ASSERT_TRUE(reports.insertReportEntity(unsaved));
    BaseAccessor::Objects here;
    onWorker([&] {
        auto theirs = reports.reportEntityWithID("b");
        ASSERT_TRUE(reports.deleteReportEntity(theirs));
        ASSERT_TRUE(reports.save());
        here = BaseAccessor::objectsOnCurrentThreadForObjects({last, gone, unsaved, first});
        for (const auto& record : here) {
            EXPECT_EQ(BaseAccessor::objectsOnCurrentThreadForObjects({record}).front(), record);
        }
    });
    ASSERT_EQ(here.size(), 2u);
    EXPECT_EQ(here[0]->objectID(), last->objectID());
    EXPECT_EQ(here[1]->objectID(), first->objectID());
    EXPECT_NE(here[0], last);
}

TEST_F(MainThreadStore, ReleasingTheMainContextFromAWorkerGivesTheMainThreadANewOne) {
    auto report = newReport("r1");
    ASSERT_TRUE(reports.insertReportEntity(report));
    ASSERT_TRUE(reports.save());
    ASSERT_EQ(reports.reportEntityWithID("r1"), report);
    onWorkerPumping([] { EXPECT_TRUE(DataBaseManager::releaseMainManagedObjectContext()); });
    const auto again = reports.reportEntityWithID("r1");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, report);

    EXPECT_TRUE(DataBaseManager::releaseMainManagedObjectContext()) << "on the main thread it runs at once";
    EXPECT_NE(reports.reportEntityWithID("r1"), again);
}

// The main thread that waits for the workers cannot serve them: once shutdown has begun, a worker
// waiting for the main thread is let go, later calls are refused, and nothing runs afterwards.
TEST_F(MainThreadStore, ShutdownLetsAWaitingWorkerGoAndRefusesLaterHandOvers) {
    std::promise<bool> firstResult;
    std::thread waiting([&] { firstResult.set_value(BaseAccessor::saveOnMainThread()); });
    auto result = firstResult.get_future();
    EXPECT_EQ(result.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);

    DataBaseManager::beginShutdown();
    EXPECT_FALSE(result.get());
    waiting.join();

    bool refused = true;
    std::string error;
    onWorker([&] {
        refused = !DataBaseManager::releaseMainManagedObjectContext() &&
                  !BaseAccessor::executeFetchRequestOnMainThread(allReports(), &error);
    });
    EXPECT_TRUE(refused);
    EXPECT_NE(error.find("shutting down"), std::string::npos) << error;
    EXPECT_EQ(loop.runUntilIdle(), 1) << "only the abandoned hand-over was left, and it did nothing";
}

}  // namespace
}  // namespace briarton::test
