/*
 * Tests the store's per-thread contexts. Each thread has its own context holding one instance per
 * row, and its fetches mix that context's unsaved inserts, updates and deletes into the saved
 * rows, with paging applied after they are mixed. Saves made on workers reach the main context
 * only when the main loop runs, in commit order, and a long-lived worker picks up others' saves
 * only at its next merge. onWorker runs a one-off thread; Worker keeps a single thread, and so its
 * context, across runs. The tests also cover failed saves that keep their changes, a transaction
 * opened before reads, updates that write only changed attributes, rows deleted elsewhere, keys
 * never reused, bound values, and a closed store.
 */
#include <atomic>

#include "DataAccess/Accessor/OpenDoorEntityAccessor.h"
#include "DataAccess/Accessor/ReportEntityAccessor.h"
#include "DataAccess/CustomManagedObjectContext.h"
#include "Foundation/OperationQueue.h"
#include "StoreFixture.h"

namespace briarton::test {
namespace {

class StoreContextTest : public StoreFixture {
protected:
    ReportEntityAccessor reports{scope};

    // Uses the fixture's account and community, the same ones the accessor was built with. When
    // save is false the report stays a pending insert in the calling thread's context.
    std::shared_ptr<ReportEntity> addReport(const std::string& id, Date created, bool save = true) {
        auto report = reports.newReportEntity();
        report->setSystemAccountID(scope.account);
        report->setCommunityID(scope.community);
        report->setReportID(id);
        report->setCreateDatatime(created);
        report->setTitle("title " + id);
        EXPECT_TRUE(reports.insertReportEntity(report));
        if (save) {
            EXPECT_TRUE(reports.save());
        }
        return report;
    }

    // A long-lived worker thread, as one of the operation queue's, keeping its context between runs.
    struct Worker {
        // One operation at a time, and run blocks until it ends, so tests stay in step while the
        // worker's context keeps its unsaved changes from one run to the next.
        OperationQueue queue{1};
        void run(const std::function<void()>& work) {
            queue.addOperation(work);
            queue.waitUntilAllOperationsAreFinished();
        }
    };
};

TEST_F(StoreContextTest, FetchesSeeTheContextsUnsavedChanges) {
    auto kept = addReport("kept", at(100));
    auto renamed = addReport("old-name", at(200));
    auto removed = addReport("removed", at(300));
    auto added = addReport("added", at(400), /*save=*/false);
    renamed->setReportID("new-name");
    ASSERT_TRUE(reports.deleteReportEntity(removed));

    EXPECT_EQ(reports.reportEntityWithID("added"), added);
    EXPECT_EQ(reports.reportEntityWithID("new-name"), renamed);
    EXPECT_EQ(reports.reportEntityWithID("old-name"), nullptr);
    EXPECT_EQ(reports.reportEntityWithID("removed"), nullptr);
    // Newest creation time first: added (400), renamed (200), kept (100). removed is left out even
    // though its row is still stored.
    EXPECT_EQ(reports.reportEntitys(), (ReportEntityAccessor::Records{added, renamed, kept}));

    // Another thread sees only what was saved.
    onWorker([&] {
        EXPECT_EQ(reports.reportEntityWithID("added"), nullptr);
        EXPECT_NE(reports.reportEntityWithID("old-name"), nullptr);
        EXPECT_NE(reports.reportEntityWithID("removed"), nullptr);
    });

    ASSERT_TRUE(reports.save());
    onWorker([&] {
        EXPECT_NE(reports.reportEntityWithID("added"), nullptr);
        EXPECT_NE(reports.reportEntityWithID("new-name"), nullptr);
        EXPECT_EQ(reports.reportEntityWithID("removed"), nullptr);
    });
}

TEST_F(StoreContextTest, PageSizeAppliesAfterUnsavedInsertsJoinTheOrder) {
    for (int i = 0; i < 20; ++i) {
        // r0..r19 are created at 1000..1019, so r0 is the oldest.
        addReport("r" + std::to_string(i), at(1000 + i));
    }
    auto newest = addReport("newest", at(5000), /*save=*/false);
    auto page = reports.reportEntitys();
    // There are 21 candidates and the page holds 20. The unsaved newest takes first place and
    // pushes r0 off.
    ASSERT_EQ(page.size(), 20u);
    EXPECT_EQ(page.front(), newest);
    EXPECT_EQ(*page.back()->reportID(), "r1");  // r0 fell off the page
}

TEST_F(StoreContextTest, PageStaysFullWhenUnsavedDeletesAndUpdatesLeaveItsRows) {
    std::vector<std::shared_ptr<ReportEntity>> saved;
    for (int i = 0; i < 30; ++i) {
        saved.push_back(addReport("r" + std::to_string(i), at(1000 + i)));
    }
    for (int i : {29, 28, 27}) {
        ASSERT_TRUE(reports.deleteReportEntity(saved[i]));
    }
    saved[26]->setCreateDatatime(at(0));  // now the oldest
    auto page = reports.reportEntitys();
    // The twenty newest stored rows are r29..r10. Three of them are deleted and r26 becomes the
    // oldest, so the page has to be filled from further down, through r6.
    ASSERT_EQ(page.size(), 20u);
    EXPECT_EQ(page.front(), saved[25]);
    EXPECT_EQ(page.back(), saved[6]);
}

// The login stores its doors by deleting every door and then looking each door of the reply up:
// the look-up must not find the doors it has just deleted, or they would be lost at the save.
TEST_F(StoreContextTest, LoginReplacesTheDoorsOfEveryAccount) {
    OpenDoorEntityAccessor doors(scope);
    auto addDoor = [&](std::optional<std::string> account, const std::string& device) {
        auto door = doors.newOpenDoorEntity();
        door->setSystemAccountID(account);
        door->setCommunityID(scope.community);
        door->setDeviceId(device);
        door->setAccessName("old");
        ASSERT_TRUE(doors.insertOpenDoorEntity(door));
    };
    addDoor(scope.account, "D1");
    addDoor(scope.account, "D2");
    // A door of another account, which the wholesale delete below also removes: two rows remain
    // after reopening.
    addDoor(std::string("13900000002"), "D9");
    ASSERT_TRUE(doors.save());

    doors.deleteAllOpenDoorEntitys();
    for (const char* device : {"D1", "D3"}) {
        // D1's row is still stored, but its pending delete must hide it from the look-up.
        auto door = doors.OpenDoorEntityWithID(device);
        EXPECT_EQ(door, nullptr) << device;
        if (!door) {
            door = doors.newOpenDoorEntity();
            door->setSystemAccountID(scope.account);
            door->setCommunityID(scope.community);
            door->setDeviceId(device);
            ASSERT_TRUE(doors.insertOpenDoorEntity(door));
        }
        door->setAccessName(std::string("door ") + device);
    }
    ASSERT_TRUE(doors.save());

    // Reopening makes the checks read what was committed, not the context's memory.
    reopen();
    EXPECT_EQ(countRows("OpenDoorEntity"), 2);
    EXPECT_EQ(doors.OpenDoorEntityWithID("D1")->accessName(), "door D1");
    EXPECT_EQ(doors.OpenDoorEntityWithID("D3")->accessName(), "door D3");
    EXPECT_EQ(doors.OpenDoorEntityWithID("D2"), nullptr);
}

TEST_F(StoreContextTest, OneObjectPerRowInEachContext) {
    auto report = addReport("a", at(1));
    EXPECT_EQ(reports.reportEntityWithID("a"), report);
    EXPECT_EQ(reports.reportEntitys().front(), report);
    onWorker([&] {
        auto theirs = reports.reportEntityWithID("a");
        ASSERT_NE(theirs, nullptr);
        EXPECT_NE(theirs, report);
        // Different instances of the same row still share one object ID.
        EXPECT_EQ(theirs->objectID(), report->objectID());
        EXPECT_EQ(reports.reportEntityWithID("a"), theirs);
    });
}

TEST_F(StoreContextTest, FailedSaveWritesNothingKeepsItsChangesAndALaterSaveWritesThem) {
    auto existing = addReport("existing", at(1));
    // Aborts any update of ReportEntity with this message. Inserts are not affected.
    execRaw("CREATE TRIGGER refuse BEFORE UPDATE ON ReportEntity BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    auto added = addReport("added", at(2), /*save=*/false);
    existing->setStatus("done");

    std::string error;
    EXPECT_FALSE(BaseAccessor::save(&error));
    EXPECT_NE(error.find("disk says no"), std::string::npos) << error;
    EXPECT_EQ(countRows("ReportEntity"), 1);  // the insert before the failing update was rolled back
    // Both objects keep their pending state, so a later save can write them again.
    EXPECT_TRUE(added->isInserted());
    EXPECT_TRUE(existing->isUpdated());
    // Runs the loop first, so that any merge would already have run before the worker looks. The
    // worker finds no status because nothing was committed.
    loop.runUntilIdle();
    onWorker([&] { EXPECT_EQ(reports.reportEntityWithID("existing")->status(), std::nullopt); });

    execRaw("DROP TRIGGER refuse");
    // With the trigger gone, the same pending changes commit: the insert and the status both
    // survive the reopen below.
    ASSERT_TRUE(reports.save());
    EXPECT_FALSE(added->hasChanges());
    reopen();
    EXPECT_EQ(countRows("ReportEntity"), 2);
    EXPECT_EQ(reports.reportEntityWithID("existing")->status(), "done");
    EXPECT_NE(reports.reportEntityWithID("added"), nullptr);
}

// A read-then-write that opens its save's transaction before reading: however it ends, the lock
// it took is given back, and its thread and the others save as before.
TEST_F(StoreContextTest, ATransactionOpenedBeforeTheReadsEndsWithItsSaveOrWithout) {
    addReport("kept", at(1));
    const struct {
        const char* name;
        bool changes;
        bool refused;
        bool anotherProgramWritesAfterTheReads;  // the save then writes all the same
        long long rowsAfter;                     // "kept" and what the case added
    } cases[] = {
        {"saved", true, false, false, 2},
        {"nothing to save", false, false, false, 1},
        {"the save refused", true, true, false, 1},
        {"another program wrote meanwhile", true, false, true, 2},
        {"another program wrote and nothing to save", false, false, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with only "kept".
        execRaw("DELETE FROM ReportEntity WHERE reportID <> 'kept'");
        if (c.refused) {
            execRaw("CREATE TRIGGER refuse BEFORE INSERT ON ReportEntity BEGIN SELECT RAISE(ABORT, 'no'); END");
        }
        // A new Worker per case keeps the refused case's pending insert inside that case, where
        // the second run below carries it to the store.
        Worker worker;
        worker.run([&] {
            // Held for the whole run and ended when the lambda returns, whether or not a save
            // happened.
            const BaseAccessor::SaveTransaction transaction;
            ASSERT_NE(reports.reportEntityWithID("kept"), nullptr);
            if (c.anotherProgramWritesAfterTheReads) {
                execRaw("UPDATE ReportEntity SET title = 'elsewhere' WHERE reportID = 'kept'");
            }
            if (c.changes) {
                addReport("added", at(2), /*save=*/false);
                EXPECT_EQ(reports.save(), !c.refused);
            }
        });
        EXPECT_EQ(countRows("ReportEntity"), c.rowsAfter);
        if (c.refused) {
            execRaw("DROP TRIGGER refuse");
        }
        // Saves on the main thread and on the same worker after the transaction has ended show
        // that its lock was given back.
        addReport("main-" + std::string(c.name), at(3));
        worker.run([&] { addReport("worker-" + std::string(c.name), at(4)); });
        // A refused insert stays pending and goes with the thread's next save.
        EXPECT_EQ(countRows("ReportEntity"), c.rowsAfter + 2 + (c.refused ? 1 : 0));
    }
}

// A handler saves on its worker and then announces through the main loop: by the time the
// announcement runs, the main context shows what the handler saved.
TEST_F(StoreContextTest, WorkerSaveReachesTheMainContextBeforeTheAnnouncementThatFollowsIt) {
    auto shown = addReport("a", at(1));
    std::optional<std::string> statusSeenByAnnouncement;
    onWorker([&] {
        auto report = reports.reportEntityWithID("a");
        report->setStatus("fixed");
        ASSERT_TRUE(reports.save());
        // Posted after the save returns, so the merge of that save is already queued ahead of it.
        loop.post([&] { statusSeenByAnnouncement = shown->status(); });
    });
    EXPECT_EQ(shown->status(), std::nullopt);  // merged on the main thread, not before
    loop.runUntilIdle();
    EXPECT_EQ(statusSeenByAnnouncement, "fixed");
}

TEST_F(StoreContextTest, MainContextMergesEveryWorkerSaveInSaveOrder) {
    auto shown = addReport("a", at(1));
    for (const char* status : {"first", "second", "third"}) {
        onWorker([&] {
            reports.reportEntityWithID("a")->setStatus(status);
            ASSERT_TRUE(reports.save());
            addReport(std::string("added-") + status, at(2));
        });
    }
    loop.runUntilIdle();
    // The last saved status wins. Four reports: "a" plus one added per worker.
    EXPECT_EQ(shown->status(), "third");
    EXPECT_EQ(reports.reportEntitys().size(), 4u);
}

// Threads that come and go while others save: every save lands, and the main context, merging in
// commit order, ends with the value the store ended with.
TEST_F(StoreContextTest, SavesFromManyShortLivedThreadsAllLandAndMergeInCommitOrder) {
    auto shown = addReport("shared", at(1));
    std::atomic<int> running{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        ++running;
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                // Each save carries one insert and one status change to the shared row.
                addReport("t" + std::to_string(t) + "-" + std::to_string(i), at(100 + i), /*save=*/false);
                reports.reportEntityWithID("shared")->setStatus("t" + std::to_string(t) + "-" + std::to_string(i));
                EXPECT_TRUE(reports.save());
            }
            --running;
        });
    }
    // The main thread keeps running its loop while the threads save, as an app's main thread
    // would.
    loop.runUntil([&] { return running == 0; });
    for (auto& thread : threads) {
        thread.join();
    }
    // Drains the merges posted after the last loop pass.
    loop.runUntilIdle();

    std::optional<std::string> stored;
    // A fresh worker context reads the committed status, which the merged main context must match.
    onWorker([&] { stored = reports.reportEntityWithID("shared")->status(); });
    EXPECT_EQ(shown->status(), stored);
    // 1 shared report plus 8 threads times 10 reports each gives 81.
    EXPECT_EQ(countRows("ReportEntity"), 81);
}

TEST_F(StoreContextTest, WorkerRefreshesWhatOthersUpdatedBeforeItsNextOperationAndKeepsItsOwnChanges) {
    Worker worker;
    auto held = addReport("a", at(1));
    std::shared_ptr<ReportEntity> theirs;
    worker.run([&] {
        theirs = reports.reportEntityWithID("a");
        theirs->setTitle("worker's unsaved title");
    });
    held->setStatus("fixed on main");
    ASSERT_TRUE(reports.save());

    worker.run([&] {
        EXPECT_EQ(theirs->status(), std::nullopt);  // not before its next operation
        // Brings in what others saved while keeping this context's own unsaved title.
        BaseAccessor::mergeChangesManagerObjectsOnCurrentThread();
        EXPECT_EQ(theirs->status(), "fixed on main");
        EXPECT_EQ(theirs->title(), "worker's unsaved title");
        EXPECT_TRUE(reports.save());
        // Releases the instance on the worker's own thread, rather than when the test's variable
        // is destroyed on the main thread.
        theirs.reset();
    });
    loop.runUntilIdle();
    // The title came through the merge of the worker's save. The status is the main thread's own.
    EXPECT_EQ(held->title(), "worker's unsaved title");
    EXPECT_EQ(held->status(), "fixed on main");
}

// Each context writes only the attributes it changed, so neither save undoes the other's.
TEST_F(StoreContextTest, ObjectUpdatedOnTwoThreadsKeepsBothThreadsChanges) {
    auto mine = addReport("a", at(1));
    onWorker([&] {
        reports.reportEntityWithID("a")->setStatus("worker");
        ASSERT_TRUE(reports.save());
    });
    mine->setTitle("main");  // the worker's save has not been merged here yet
    ASSERT_TRUE(reports.save());
    loop.runUntilIdle();

    onWorker([&] {
        auto stored = reports.reportEntityWithID("a");
        EXPECT_EQ(stored->status(), "worker");
        EXPECT_EQ(stored->title(), "main");
    });
}

TEST_F(StoreContextTest, RecordDeletedByAnotherThreadBecomesDeletedAndIsNotBroughtBack) {
    auto shown = addReport("a", at(1));
    auto other = addReport("b", at(2));
    onWorker([&] {
        ASSERT_TRUE(reports.deleteReportEntity(reports.reportEntityWithID("a")));
        ASSERT_TRUE(reports.save());
    });
    loop.runUntilIdle();
    // The merge marks the main instance deleted without clearing its values.
    EXPECT_TRUE(shown->isDeleted());
    EXPECT_EQ(shown->title(), "title a");  // last values stay readable

    shown->setTitle("edited after the delete");
    other->setTitle("edited too");
    // Edits to the deleted object are not written back. The save still succeeds, and only b's row
    // remains.
    EXPECT_TRUE(reports.save());
    EXPECT_EQ(countRows("ReportEntity"), 1);
    EXPECT_EQ(reports.reportEntityWithID("b")->title(), "edited too");
}

// Worker contexts are not told of deletes: their update finds no row, which marks the object
// deleted without failing the other changes of the save.
TEST_F(StoreContextTest, UpdateOfARowDeletedElsewhereDoesNotFailTheSave) {
    Worker worker;
    addReport("a", at(1));
    std::shared_ptr<ReportEntity> theirs;
    // The worker takes its own instance before the main thread deletes the row.
    worker.run([&] { theirs = reports.reportEntityWithID("a"); });
    ASSERT_TRUE(reports.deleteReportEntity(reports.reportEntityWithID("a")));
    ASSERT_TRUE(reports.save());

    worker.run([&] {
        theirs->setStatus("too late");
        addReport("b", at(2), /*save=*/false);
        EXPECT_TRUE(reports.save());
        EXPECT_TRUE(theirs->isDeleted());
        // The failed update leaves nothing pending behind it.
        EXPECT_FALSE(DataBaseManager::currentThreadManagerObjectContext()->hasChanges());
        // Releases the instance on the worker's thread, as above.
        theirs.reset();
    });
    EXPECT_EQ(countRows("ReportEntity"), 1);
    EXPECT_NE(reports.reportEntityWithID("b"), nullptr);
}

TEST_F(StoreContextTest, RowKeysAreNeverReused) {
    auto first = addReport("a", at(1));
    const auto firstKey = first->objectID().key();
    ASSERT_TRUE(reports.deleteReportEntity(first));
    ASSERT_TRUE(reports.save());
    // Reopens, so the new key is assigned after a fresh start and still has to exceed the deleted
    // one's.
    reopen();
    auto second = addReport("b", at(2));
    EXPECT_GT(second->objectID().key(), firstKey);
}

TEST_F(StoreContextTest, ValuesAreBoundNeverPastedIntoSql) {
    addReport("a", at(1));
    // Each string tries to break out of a quoted literal. Since it is bound, it is only compared
    // as a report ID.
    for (const char* hostile : {"x' OR '1'='1", "a\" OR \"1\"=\"1", "a'); DROP TABLE ReportEntity; --"}) {
        EXPECT_EQ(reports.reportEntityWithID(hostile), nullptr) << hostile;
    }
    EXPECT_EQ(countRows("ReportEntity"), 1);
}

TEST_F(StoreContextTest, OperationsFailWithoutAnOpenStore) {
    store.reset();
    // A fetch without a store gives an empty result rather than failing loudly.
    EXPECT_TRUE(reports.reportEntitys().empty());
    EXPECT_FALSE(reports.insertReportEntity(reports.newReportEntity()));
    EXPECT_FALSE(BaseAccessor::executeFetchRequest(FetchRequest(ReportEntity::entityDescription())));
    // Nothing to check here: the call only has to return without an open store.
    BaseAccessor::mergeChangesManagerObjectsOnCurrentThread();
}

}  // namespace
}  // namespace briarton::test
