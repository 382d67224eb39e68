/*
 * Checks which saves make SQLite sync its write-ahead log, and that a door opening whose save
 * succeeded survives the process being killed. WalSyncCounter registers, as the process-wide
 * default SQLite VFS, a copy of the previous default. Its xOpen wraps each file so that every I/O
 * call is forwarded to the real file, and each xSync on a file opened as a WAL is counted.
 * DurabilityTest installs it before reopening the store, and syncsOfSave returns the difference in
 * the count across one save. The kill test forks a child that saves an opening, reports the result
 * through a pipe and waits to be killed; the parent then reopens the store and looks the opening
 * up.
 */
#include <csignal>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include "DataAccess/Accessor/OpenDoorHistoryEntityAccessor.h"
#include "DataAccess/Accessor/ReportEntityAccessor.h"
#include "DataAccess/BaseAccessor.h"
#include "StoreFixture.h"

namespace briarton::test {
namespace {

// The default file system of SQLite with a count of the syncs of write-ahead logs: what a commit
// waits for the disk. Installed as the default for the whole test process.
class WalSyncCounter {
public:
    // A function-local static is built once, on the first call; the C callbacks carry no this, so
    // they call install() to reach the single instance.
    static WalSyncCounter& install() {
        static WalSyncCounter counter;
        return counter;
    }
    int syncs() const { return syncs_; }

private:
    // base must come first, so the sqlite3_file pointer SQLite hands back can be cast to File; the
    // real file's storage follows right after it in the same block.
    struct File {
        sqlite3_file base;
        sqlite3_file* real;
        bool isLog;
    };

    static sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    WalSyncCounter() {
        // A null name finds the current default VFS. Copying it keeps its other methods unchanged;
        // only the name, file size and xOpen differ.
        real_ = sqlite3_vfs_find(nullptr);
        vfs_ = *real_;
        vfs_.zName = "wal-sync-counter";
        // SQLite allocates szOsFile bytes per open file: the wrapper plus what the real VFS needs.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = [](sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags) {
            auto* self = &install();
            auto* wrapper = reinterpret_cast<File*>(file);
            // wrapper + 1 points just past the File struct, into the extra bytes reserved for the
            // real file.
            wrapper->real = reinterpret_cast<sqlite3_file*>(wrapper + 1);
            wrapper->isLog = (flags & SQLITE_OPEN_WAL) != 0;
            const int rc = self->real_->xOpen(self->real_, name, wrapper->real, flags, outFlags);
            // If the real open left no methods, the wrapper has none either; SQLite does not call
            // xClose on a file whose pMethods is null.
            wrapper->base.pMethods = wrapper->real->pMethods ? &self->methods_ : nullptr;
            return rc;
        };
        // Version 3 includes the shared-memory and fetch methods; all of them are forwarded.
        methods_ = sqlite3_io_methods{
            3,
            [](sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); },
            [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); },
            [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
                return real(f)->pMethods->xWrite(real(f), b, n, o);
            },
            [](sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); },
            [](sqlite3_file* f, int flags) {
                // Only syncs of WAL files count; syncs of the main database file, such as during a
                // checkpoint, do not.
                if (reinterpret_cast<File*>(f)->isLog) {
                    ++install().syncs_;
                }
                return real(f)->pMethods->xSync(real(f), flags);
            },
            [](sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); },
            [](sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); },
            [](sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); },
            [](sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); },
            [](sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); },
            [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
            [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
            [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
                return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
            },
            [](sqlite3_file* f, int offset, int n, int flags) {
                return real(f)->pMethods->xShmLock(real(f), offset, n, flags);
            },
            [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
            [](sqlite3_file* f, int drop) { return real(f)->pMethods->xShmUnmap(real(f), drop); },
            [](sqlite3_file* f, sqlite3_int64 o, int n, void** out) {
                return real(f)->pMethods->xFetch(real(f), o, n, out);
            },
            [](sqlite3_file* f, sqlite3_int64 o, void* page) { return real(f)->pMethods->xUnfetch(real(f), o, page); },
        };
        // Registering with 1 makes it the default, so later opens that name no VFS use it.
        sqlite3_vfs_register(&vfs_, 1);
    }

    sqlite3_vfs* real_;
    sqlite3_vfs vfs_{};
    sqlite3_io_methods methods_{};
    int syncs_ = 0;  // SQLite calls in on the thread that saves: the test's own
};

class DurabilityTest : public StoreFixture {
protected:
    DurabilityTest() {
        // Only files opened while the counter is the default are wrapped, so it is installed
        // before the store reopens its database.
        WalSyncCounter::install();
        reopen();
    }

    void addOpening(Date when) {
        OpenDoorHistoryEntityAccessor openings(scope);
        auto opening = openings.newOpenDoorHistoryEntity();
        opening->setSystemAccountID(scope.account);
        opening->setCommunityID(scope.community);
        opening->setDeviceId("0b000001");
        opening->setOpenType("1");
        opening->setOpenTime(when);
        ASSERT_TRUE(openings.insertOpenDoorHistoryEntity(opening));
    }
    void addReport(const std::string& id) {
        ReportEntityAccessor reports(scope);
        auto report = reports.newReportEntity();
        report->setSystemAccountID(scope.account);
        report->setCommunityID(scope.community);
        report->setReportID(id);
        ASSERT_TRUE(reports.insertReportEntity(report));
    }
    // The syncs of the write-ahead log that one save waited for.
    int syncsOfSave() {
        const int before = WalSyncCounter::install().syncs();
        EXPECT_TRUE(ReportEntityAccessor(scope).save());
        return WalSyncCounter::install().syncs() - before;
    }
};

// Only a save that holds a door opening waits for the disk; the saves after it do not.
TEST_F(DurabilityTest, OnlyASaveHoldingADoorOpeningWaitsForTheDisk) {
    // A first save is made and its syncs are dropped, so anything a first save syncs is not
    // charged to the first case.
    addReport("warm-up");
    (void)syncsOfSave();

    const struct {
        const char* name;
        std::function<void()> change;
        bool waits;
        // When set, a SaveTransaction is opened before the change, so both the change's reads and
        // the save fall inside it.
        bool openedBeforeItsReads = false;
    } cases[] = {
        {"a report", [&] { addReport("r1"); }, false},
        {"a report, its transaction opened before its reads", [&] { addReport("r5"); }, false, true},
        {"a door opening, its transaction opened before its reads", [&] { addOpening(at(999, 3)); }, true, true},
        {"a door opening", [&] { addOpening(at(1000, 1)); }, true},
        {"a report after a door opening", [&] { addReport("r2"); }, false},
        {"a door opening among reports",
         [&] {
             addReport("r3");
             addOpening(at(1001, 2));
             addReport("r4");
         },
         true},
        {"uploaded door openings removed",
         [&] { OpenDoorHistoryEntityAccessor(scope).deleteAllOpenDoorHistoryEntitys(); }, false},
    };
    // Cases run in order on one store, so "a report after a door opening" checks that the
    // opening's sync does not carry over to the next save.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<BaseAccessor::SaveTransaction> early;
        if (c.openedBeforeItsReads) {
            // early lives until the end of the iteration, after the save.
            early.emplace();
        }
        c.change();
        const int syncs = syncsOfSave();
        if (c.waits) {
            EXPECT_GT(syncs, 0);
        } else {
            EXPECT_EQ(syncs, 0);
        }
    }
}

// A door opening whose save has reported success is in the store when the app is killed at once.
TEST_F(DurabilityTest, ADoorOpeningSurvivesAKillRightAfterItsSave) {
    // No SQLite connection is carried across the fork; the child and the parent each open their
    // own.
    store.reset();
    int ready[2];
    // The child writes one byte after its save returns, and the parent blocks on reading it, so
    // the kill cannot come before the save ends.
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        open();
        addOpening(at(1700000000, 123456));
        const char saved = OpenDoorHistoryEntityAccessor(scope).save() ? '1' : '0';
        (void)!write(ready[1], &saved, 1);
        for (;;) {
            // The child neither exits nor closes the store, so nothing runs after the save but the
            // kill.
            pause();  // killed here, the connection still open
        }
    }
    close(ready[1]);
    char saved = 0;
    ASSERT_EQ(read(ready[0], &saved, 1), 1);
    close(ready[0]);
    // SIGKILL cannot be caught, so no destructor or close runs in the child.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Ensures the child ended by the kill rather than by exiting.
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(saved, '1');

    // The parent's fresh open reads the database and the log that the killed child left.
    open();
    // The opening is looked up by its open time.
    const auto opening = OpenDoorHistoryEntityAccessor(scope).OpenDoorHistoryEntityWithID(at(1700000000, 123456));
    ASSERT_NE(opening, nullptr);
    EXPECT_EQ(opening->deviceId(), "0b000001");
}

}  // namespace
}  // namespace briarton::test
