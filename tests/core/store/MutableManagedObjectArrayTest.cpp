/*
 * Checks a managed-object array whose changes on a worker thread are repeated, once it has a
 * family name, into every array of the same name on the main thread, which receives them when the
 * loop runs and holds its own thread's instances of the records. Each array is built on the
 * fixture's loop and a shared NotificationCenter. Workers change a source array and then release
 * their thread's context, and the main thread runs the loop to deliver what was repeated. The
 * tests check which changes travel: worker changes do, while main-thread changes, changes made
 * before the name was set, and removals or replacements by range, identity or index do not.
 * Changes that do not fit a mirror are skipped, and so is a mirror destroyed before delivery.
 * Other tests check reads that match a record by any instance, and the equality of record-ID
 * containers across threads.
 */
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "DataAccess/Accessor/ReportEntityAccessor.h"
#include "DataAccess/BaseAccessor.h"
#include "DataAccess/ContextObjectIDContainer.h"
#include "DataAccess/MutableManagedObjectArray.h"
#include "Foundation/NotificationCenter.h"
#include "StoreFixture.h"

namespace briarton::test {
namespace {

using Array = MutableManagedObjectArray;

class MirroredArrayTest : public StoreFixture {
protected:
    ReportEntityAccessor reports{scope};
    NotificationCenter center;

    // A saved report, made on the calling thread.
    ReportEntityAccessor::Record saved(const std::string& id) {
        // Inserts and saves through the calling thread's context, so a record made on a worker is
        // committed and the main thread can find it. A failed save only fails the test, and the
        // record is still returned.
        auto report = reports.newReportEntity();
        report->setSystemAccountID(scope.account);
        report->setCommunityID(scope.community);
        report->setReportID(id);
        EXPECT_TRUE(reports.insertReportEntity(report));
        EXPECT_TRUE(reports.save());
        return report;
    }
    static std::vector<std::string> idsIn(const Array& array) {
        std::vector<std::string> ids;
        for (const auto& object : array) {
            // A report without an ID shows up as "?" in the compared list instead of ending the
            // read.
            ids.push_back(std::static_pointer_cast<ReportEntity>(object)->reportID().value_or("?"));
        }
        return ids;
    }
};

TEST_F(MirroredArrayTest, AMainListRepeatsAWorkersChangesWithItsOwnRecordsWhileItIsReadAndTheWorkerSaves) {
    Array mirror(center, loop);
    mirror.addNotificationWithObject("reports");
    // Named "news", not "reports", so it must stay empty: changes are only repeated within the
    // same name.
    Array otherFamily(center, loop);
    otherFamily.addNotificationWithObject("news");

    std::atomic<bool> done = false;
    std::thread worker([&] {
        Array source(center, loop);
        source.addNotificationWithObject("reports");
        for (int i = 0; i < 20; ++i) {
            source.addObject(saved("r" + std::to_string(i)));
        }
        // A record not yet saved is left out of the mirror, so positions differ from here on.
        auto unsaved = reports.newReportEntity();
        // The source is now [u, r0..r19] while the mirror is [r0..r19], so removing source index 1
        // (r0) must remove mirror index 0.
        source.insertObject(unsaved, 0);
        source.removeObjectAtIndex(1);  // r0
        // Indexes are taken against [u, r1, r2, r3, ...], which leaves [u, r2, r4..r19].
        source.removeObjectsAtIndexes({1, 3});  // r1, r3
        source.removeLastObject();  // r19
        source.removeObject(unsaved);
        // Sorts by descending ID string, so "r9" comes before "r18" because '9' is greater than
        // '1'. This explains the order expected below.
        source.sortUsingFunction([](const auto& a, const auto& b) {
            return std::static_pointer_cast<ReportEntity>(a)->reportID() >
                   std::static_pointer_cast<ReportEntity>(b)->reportID();
        });
        DataBaseManager::releaseCurrentThreadManagedObjectContext();
        done = true;
    });
    // The main thread reads its list and runs its loop all the while: the reads are what the thread
    // checker watches, not what they count.
    [[maybe_unused]] std::size_t seen = 0;
    // The loop runs over and over while the worker is still changing the source, so repeated
    // changes arrive in between the main thread's reads of the mirror.
    while (!done) {
        loop.runUntilIdle();
        for (std::size_t i = 0; i < mirror.count(); ++i) {
            seen += mirror.objectAtIndex(i) ? 1 : 0;
        }
    }
    worker.join();
    // Delivers whatever was posted after the last pass, before done was seen.
    loop.runUntilIdle();

    // Of r0..r19, the changes remove r0, r1, r3 and r19, which leaves 16 in the worker's sorted
    // order.
    EXPECT_EQ(idsIn(mirror), (std::vector<std::string>{"r9", "r8", "r7", "r6", "r5", "r4", "r2", "r18", "r17", "r16",
                                                       "r15", "r14", "r13", "r12", "r11", "r10"}));
    for (const auto& object : mirror) {
        // Pointer equality with the main thread's lookup by ID shows the mirror holds the main
        // context's instance and not the worker's.
        EXPECT_EQ(object.get(), BaseAccessor::objectWithID(object->objectID()).get()) << "the main thread's own record";
    }
    EXPECT_EQ(otherFamily.count(), 0u);
}

TEST_F(MirroredArrayTest, ChangesOnTheMainThreadOrOfTheListItselfAreNotRepeated) {
    Array mirror(center, loop);
    mirror.addNotificationWithObject("reports");
    Array mainSource(center, loop);
    mainSource.addNotificationWithObject("reports");
    mainSource.addObject(saved("m1"));
    mirror.addObject(saved("m2"));
    // mainSource's add on the main thread does not reach the mirror, and the mirror's own add does
    // not reach mainSource.
    loop.runUntilIdle();
    EXPECT_EQ(idsIn(mirror), std::vector<std::string>{"m2"});
    EXPECT_EQ(idsIn(mainSource), std::vector<std::string>{"m1"});
}

TEST_F(MirroredArrayTest, ChangesThatDoNotFitTheMirrorAreSkippedNotCrashedOn) {
    Array mirror(center, loop);
    mirror.addNotificationWithObject("reports");
    onWorker([&] {
        Array source(center, loop);
        auto a = saved("a");
        auto b = saved("b");
        source.addObjectsFromArray({a, b});  // before the family is named: not mirrored
        source.addNotificationWithObject("reports");
        // The mirror is empty, so neither removal has anything to act on there. Both are skipped.
        source.removeLastObject();
        source.removeObjectAtIndex(0);
        source.insertObject(saved("c"), 0);
        source.insertObjects({saved("d")}, {0});
        DataBaseManager::releaseCurrentThreadManagedObjectContext();
    });
    loop.runUntilIdle();
    // c goes in at 0, then d goes in at 0 ahead of it.
    EXPECT_EQ(idsIn(mirror), (std::vector<std::string>{"d", "c"}));
}

TEST_F(MirroredArrayTest, AMirrorGoneBeforeItsTurnIsSkipped) {
    auto mirror = std::make_unique<Array>(center, loop);
    mirror->addNotificationWithObject("reports");
    onWorker([&] {
        Array source(center, loop);
        source.addNotificationWithObject("reports");
        source.addObject(saved("a"));
        DataBaseManager::releaseCurrentThreadManagedObjectContext();
    });
    // Destroys the mirror while its repeated change is still queued on the loop.
    mirror.reset();
    // A count above zero shows the queued work did run, against a mirror that no longer exists.
    EXPECT_GT(loop.runUntilIdle(), 0);
}

TEST_F(MirroredArrayTest, ReadsTakeAnyInstanceOfARecordExceptTheIdenticalOnesAndCutRangesAtTheEnd) {
    auto a = saved("a");
    auto b = saved("b");
    auto c = saved("c");
    Array list(center, loop, {a, b, c});
    Array::Object otherB;  // the same record as b, another thread's instance
    onWorker([&] {
        otherB = reports.reportEntityWithID("b");
        DataBaseManager::releaseCurrentThreadManagedObjectContext();
    });
    ASSERT_TRUE(otherB);
    ASSERT_NE(otherB.get(), b.get());
    const auto ids = [](const Array::Objects& objects) {
        std::vector<std::string> out;
        for (const auto& o : objects) {
            out.push_back(std::static_pointer_cast<ReportEntity>(o)->reportID().value_or("?"));
        }
        return out;
    };

    // The range reads as start and length. otherB matches because this lookup compares records,
    // not instances.
    EXPECT_EQ(list.indexOfObject(otherB, 0, 3), 1u);
    // b sits at index 1, before the range's start of 2.
    EXPECT_EQ(list.indexOfObject(b, 2, 5), std::nullopt) << "outside the range";
    // Identity needs the very same instance, and otherB is another one.
    EXPECT_EQ(list.indexOfObjectIdenticalTo(otherB), std::nullopt);
    // A length that runs past the end is cut at the end.
    EXPECT_EQ(list.indexOfObjectIdenticalTo(b, 1, 100), 1u);
    // Returns the list's own instance b, the first common record in list order, even though c
    // comes first in the argument.
    EXPECT_EQ(list.firstObjectCommonWithArray({c, otherB}).get(), b.get());
    EXPECT_TRUE(list.isEqualToArray({a, otherB, c}));
    EXPECT_FALSE(list.isEqualToArray({a, c, b}));
    EXPECT_FALSE(list.isEqualToArray({a, b}));
    EXPECT_EQ(ids(list.subarrayWithRange(1, 100)), (std::vector<std::string>{"b", "c"}));
    // A start past the end gives an empty result rather than failing.
    EXPECT_TRUE(list.subarrayWithRange(7, 1).empty());
    // Index 9 is dropped. Results follow the order the indexes were given (c before a), not
    // ascending order.
    EXPECT_EQ(ids(list.objectsAtIndexes({2, 9, 0})), (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(ids(list.arrayByAddingObject(a)), (std::vector<std::string>{"a", "b", "c", "a"}));
    // The null entry is skipped.
    EXPECT_EQ(ids(list.arrayByAddingObjectsFromArray({nullptr, b})), (std::vector<std::string>{"a", "b", "c", "b"}));
    EXPECT_EQ(ids(list.filteredArrayUsingPredicate([&](const auto& o) { return o != b; })),
              (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(ids(list.sortedArrayUsingFunction([](const auto& x, const auto& y) {
                  return std::static_pointer_cast<ReportEntity>(x)->reportID() >
                         std::static_pointer_cast<ReportEntity>(y)->reportID();
              })),
              (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_EQ(idsIn(list), (std::vector<std::string>{"a", "b", "c"})) << "reads change nothing";
    EXPECT_EQ(std::static_pointer_cast<ReportEntity>(*list.rbegin())->reportID(), "c");
}

TEST_F(MirroredArrayTest, ChangesByRangeIdentityAndIndexesAreNotRepeated) {
    Array mirror(center, loop);
    mirror.addNotificationWithObject("reports");
    std::vector<std::string> changed;
    onWorker([&] {
        auto a = saved("a");
        auto b = saved("b");
        auto c = saved("c");
        auto d = saved("d");
        auto e = saved("e");
        // Filled before the name is set, so the five initial records are not repeated. Every later
        // change is one of the kinds the mirror ignores.
        Array source(center, loop, {a, b, c, d, e});
        source.addNotificationWithObject("reports");
        source.removeObjectIdenticalTo(reports.newReportEntity());  // not in the list: nothing
        source.removeObject(a, 1, 4);       // a lies outside the range: stays
        source.removeObject(b, 1, 4);       // removed
        source.removeObjectIdenticalTo(e, 0, 2);  // outside: stays
        source.removeObjectIdenticalTo(e);  // removed: a c d
        // The range starts at 1 and is cut at the end to cover c and d. The null entry is dropped,
        // and x and y take their places.
        source.replaceObjectsInRange(1, 9, {saved("x"), nullptr, saved("y")});  // a x y
        source.replaceObjectsAtIndexes({0, 2}, {saved("p"), saved("q")});       // p x q
        source.replaceObjectsAtIndexes({0, 3}, {a, a});                          // an index outside: nothing
        source.replaceObjectsAtIndexes({0}, {a, b});                             // lengths differ: nothing
        // The duplicate 1 removes x only once, and the out-of-range 7 is ignored.
        source.removeObjectsFromIndices({1, 1, 7});                              // p q
        changed = idsIn(source);
        DataBaseManager::releaseCurrentThreadManagedObjectContext();
    });
    loop.runUntilIdle();
    EXPECT_EQ(changed, (std::vector<std::string>{"p", "q"}));
    // None of these changes reached the mirror.
    EXPECT_EQ(mirror.count(), 0u);
}

TEST_F(MirroredArrayTest, ContainersOfOneRecordAreEqualAcrossThreads) {
    auto main = saved("x");
    ManagedObjectID workerID;
    onWorker([&] {
        // The ID is taken on the worker and used after that thread's context has been released.
        workerID = reports.reportEntityWithID("x")->objectID();
        DataBaseManager::releaseCurrentThreadManagedObjectContext();
    });
    const auto a = ContextObjectIDContainer::containerWithManagedObjectID(main->objectID());
    const auto b = ContextObjectIDContainer::containerWithManagedObjectID(workerID);
    // Containers built from two threads' IDs for the same record compare and hash alike, so either
    // can serve as the key in a hashed container.
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<ContextObjectIDContainer>()(a), std::hash<ContextObjectIDContainer>()(b));
    EXPECT_NE(a, ContextObjectIDContainer::containerWithManagedObjectID(saved("y")->objectID()));
}

}  // namespace
}  // namespace briarton::test
