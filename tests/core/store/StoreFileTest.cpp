#include <fstream>
#include <iterator>

#include <sys/stat.h>

#include "Business/BusinessManager/OpenDoorHistoryEntityManager.h"
#include "DataAccess/Accessor/OpenDoorHistoryEntityAccessor.h"
#include "DataAccess/Accessor/ReportEntityAccessor.h"
#include "DataAccess/Accessor/SystemConfigAccessor.h"
#include "DataAccess/Accessor/VistorEntityAccessor.h"
#include "DataAccess/CustomPersistentStoreCoordinator.h"
#include "DataAccess/SqliteDatabase.h"
#include "DataAccess/StoreCarryOver.h"
#include "StoreFixture.h"

namespace briarton::test {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

unsigned mode(const fs::path& path) {
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

class StoreFileTest : public StoreFixture {
public:
    fs::path storeFile() const { return folder() / "Briarton.sqlite"; }

    // Three hundred reports, so that the file runs to many pages, all written into the file itself.
    void fillWithReports() {
        ReportEntityAccessor reports(scope);
        for (int i = 0; i < 300; ++i) {
            auto report = reports.newReportEntity();
            report->setSystemAccountID(scope.account);
            report->setCommunityID(scope.community);
            report->setReportID("R" + std::to_string(i));
            report->setDesc(std::string(500, 'd'));
            ASSERT_TRUE(reports.insertReportEntity(report));
        }
        ASSERT_TRUE(reports.save());
        execRaw("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    void closeStore() { store.reset(); }
    // Zeroes the file's last page, as a failing disk or a torn write may leave it.
    void zeroLastPage() const {
        std::fstream file(storeFile(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(-4096, std::ios::end);
        const std::string zeros(4096, '\0');
        file.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }

    // The files as a crash leaves them: copied while the store holds them open, so that what the
    // log holds has not been folded into the file; then the store is gone.
    void crash() {
        const fs::path crashed = directory.path() / "crashed";
        fs::create_directories(crashed);
        for (const auto& file : fs::directory_iterator(folder())) {
            fs::copy_file(file.path(), crashed / file.path().filename());
        }
        store.reset();
        fs::remove_all(folder());
        fs::rename(crashed, folder());
    }
    void zeroFrom(std::streamoff offset, std::size_t length) const {
        std::fstream file(storeFile(), std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(offset);
        const std::string zeros(length, '\0');
        file.write(zeros.data(), static_cast<std::streamsize>(zeros.size()));
    }

protected:

    // Stores one report and reads it back, as proof that the store works.
    void expectWorkingStore() {
        ReportEntityAccessor reports(scope);
        auto report = reports.newReportEntity();
        report->setSystemAccountID(scope.account);
        report->setCommunityID(scope.community);
        report->setReportID("after");
        ASSERT_TRUE(reports.insertReportEntity(report));
        ASSERT_TRUE(reports.save());
        reopen();
        EXPECT_NE(reports.reportEntityWithID("after"), nullptr);
    }
};

TEST_F(StoreFileTest, OnlyTheOwnerCanReadTheStore) {
    store.reset();
    fs::remove_all(folder());
    const mode_t previous = umask(0);
    open();
    umask(previous);
    expectWorkingStore();
    EXPECT_EQ(store->applicationDocumentsDirectory(), folder());
    EXPECT_EQ(store->storeFile(), storeFile());
    EXPECT_EQ(mode(folder()), 0700u);
    for (const auto& file : fs::directory_iterator(folder())) {
        EXPECT_EQ(mode(file.path()), 0600u) << file.path();
    }
}

struct UnreadableCase {
    const char* name;
    void (*damage)(StoreFileTest&);
};

void PrintTo(const UnreadableCase& c, std::ostream* out) { *out << c.name; }

class UnreadableStoreTest : public StoreFileTest, public ::testing::WithParamInterface<UnreadableCase> {};

// Nothing is thrown away: the old file and its log go aside, under one name, and a new store runs.
TEST_P(UnreadableStoreTest, IsMovedAsideAndANewStoreStarts) {
    store.reset();
    GetParam().damage(*this);
    const std::string bytes = readFile(storeFile());
    writeFile(storeFile().string() + "-wal", "log of the old store");

    open();
    ASSERT_TRUE(store->isOpen());
    ASSERT_TRUE(store->movedAsideFile());
    const fs::path moved = *store->movedAsideFile();
    EXPECT_EQ(moved.parent_path(), folder());
    EXPECT_EQ(readFile(moved), bytes);
    EXPECT_EQ(readFile(moved.string() + "-wal"), "log of the old store");
    expectWorkingStore();
    EXPECT_FALSE(store->movedAsideFile());  // the new store opened as it is
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableStoreTest,
    ::testing::Values(
        UnreadableCase{"notADatabase",
                       [](StoreFileTest& t) { writeFile(t.folder() / "Briarton.sqlite", std::string(4096, 'x')); }},
        UnreadableCase{"aPageDamagedPastTheFirst",
                       [](StoreFileTest& t) {
                           t.open();
                           t.fillWithReports();
                           t.closeStore();
                           t.zeroLastPage();
                       }},
        UnreadableCase{"fromANewerVersion",
                       [](StoreFileTest& t) { t.execRaw("CREATE TABLE Later (x); PRAGMA user_version = 99"); }},
        UnreadableCase{"emptiedWhereAStoreWasKept",
                       [](StoreFileTest& t) { fs::resize_file(t.storeFile(), 0); }}),
    [](const auto& info) { return std::string(info.param.name); });

// The door openings exist only on this phone until they are uploaded: a damaged store moved aside
// gives them, their upload marks and the accounts to the new store; the lists come again from the
// server and stay behind.
TEST_F(StoreFileTest, ADamagedStoreGivesItsDoorOpeningsAndAccountsToTheNewOne) {
    execRaw(
        "INSERT INTO OpenDoorHistoryEntity (systemAccountID, communityID, deviceId, openTime, openType) VALUES "
        "('13800000001', 'C1', 'a1b2c3', 1426000000000001, '01'), "
        "('13800000001', 'C1', 'd4', 1426000000000002, '02');"
        "INSERT INTO SystemConfig (\"key\", value, systemAccountID, communityID) VALUES "
        "('KEY_UPLOAD_OPENDOOR_TIMESTAMP_MORE', '2015-03-10 23:06:40', '13800000001', 'C1'), "
        "('KEY_REPORT_PAGE_MARK', '7', '13800000001', 'C1');"
        "INSERT INTO SystemAccount (accountName, userID, loginOrder) VALUES ('13800000001', '13800000001', 1)");
    fillWithReports();
    closeStore();
    zeroLastPage();
    const std::string bytes = readFile(storeFile());

    open();
    ASSERT_TRUE(store->isOpen());
    ASSERT_TRUE(store->movedAsideFile());
    ASSERT_TRUE(store->carriedOver());
    EXPECT_EQ(store->carriedOver()->doorOpenings, 2);
    EXPECT_EQ(store->carriedOver()->accounts, 1);
    EXPECT_TRUE(store->carriedOver()->complete);
    EXPECT_EQ(readFile(*store->movedAsideFile()), bytes) << "the moved file stays as it was found";

    const auto openings = OpenDoorHistoryEntityAccessor(scope).openDoorHistoryEntitysWithUpdateTime(std::nullopt);
    ASSERT_EQ(openings.size(), 2u);
    EXPECT_EQ(openings[0]->deviceId(), "a1b2c3");
    EXPECT_EQ(openings[0]->openTime(), at(1426000000, 1));
    EXPECT_EQ(openings[1]->openType(), "02");
    EXPECT_EQ(countRows("SystemConfig"), 1) << "only the upload mark comes over";
    EXPECT_EQ(countRows("SystemAccount"), 1);
    EXPECT_EQ(countRows("ReportEntity"), 0);
    EXPECT_EQ(StoreCarryOver::kDoorUploadMarkKey, std::string(OpenDoorHistoryEntityManager::kUploadMarkKey));
    expectWorkingStore();
    EXPECT_FALSE(store->carriedOver()) << "told once: the next start has nothing to tell";
}

// The version row comes over with the upload marks: the version check of the next start then
// finds the version it knows and keeps the marks, instead of clearing every setting of a store it
// takes for one of an unknown earlier version.
TEST_F(StoreFileTest, ADamagedStoreGivesItsVersionRowWithTheUploadMarks) {
    execRaw(
        "INSERT INTO OpenDoorHistoryEntity (systemAccountID, communityID, deviceId, openTime, openType) VALUES "
        "('13800000001', 'C1', 'a1b2c3', 1426000000000001, '01');"
        "INSERT INTO SystemConfig (\"key\", value, systemAccountID, communityID) VALUES "
        "('KEY_UPLOAD_OPENDOOR_TIMESTAMP_MORE', '2015-03-10 23:06:40', '13800000001', 'C1'), "
        "('KEY_APP_VERSION', '3.1.0', NULL, NULL), "
        "('KEY_REPORT_PAGE_MARK', '7', '13800000001', 'C1')");
    fillWithReports();
    closeStore();
    zeroLastPage();

    open();
    ASSERT_TRUE(store->movedAsideFile());
    ASSERT_TRUE(store->carriedOver());
    EXPECT_TRUE(store->carriedOver()->complete);
    const auto version = SystemConfigAccessor(scope).systemConfigForAllUserWithKey("KEY_APP_VERSION");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->value(), "3.1.0");
    EXPECT_EQ(SystemConfigAccessor(scope).systemConfigWithKey("KEY_UPLOAD_OPENDOOR_TIMESTAMP_MORE")->value(),
              "2015-03-10 23:06:40");
    EXPECT_EQ(countRows("SystemConfig"), 2) << "the page mark comes again from the server";
}

// A row the new store will not take costs that row alone: the other openings, the marks and the
// accounts still come over, and how many were left out is kept to be told.
TEST_F(StoreFileTest, ARowTheNewStoreRefusesIsLeftOutAlone) {
    struct Case {
        const char* name;
        const char* refuse;  // the table and the condition of the refused row
        int openings;
        int accounts;
        long long settings;
    };
    const Case cases[] = {
        {"an opening", "OpenDoorHistoryEntity WHEN NEW.deviceId = 'd4'", 2, 2, 2},
        {"the upload mark", "SystemConfig WHEN NEW.\"key\" = 'KEY_UPLOAD_OPENDOOR_TIMESTAMP_MORE'", 3, 2, 1},
        {"an account", "SystemAccount WHEN NEW.accountName = '13800000002'", 3, 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.reset();
        fs::remove_all(folder());
        open();
        execRaw(
            "INSERT INTO OpenDoorHistoryEntity (systemAccountID, communityID, deviceId, openTime, openType) VALUES "
            "('13800000001', 'C1', 'a1b2c3', 1426000000000001, '01'), "
            "('13800000001', 'C1', 'd4', 1426000000000002, '02'), "
            "('13800000001', 'C1', 'e5', 1426000000000003, '01');"
            "INSERT INTO SystemConfig (\"key\", value, systemAccountID, communityID) VALUES "
            "('KEY_UPLOAD_OPENDOOR_TIMESTAMP_MORE', '2015-03-10 23:06:40', '13800000001', 'C1'), "
            "('KEY_APP_VERSION', '3.1.0', NULL, NULL);"
            "INSERT INTO SystemAccount (accountName, userID, loginOrder) VALUES "
            "('13800000001', '13800000001', 1), ('13800000002', '13800000002', 2)");
        closeStore();
        const fs::path moved = folder() / "moved.sqlite";
        fs::copy_file(storeFile(), moved);
        // The new store: the same tables, empty, with one row it refuses.
        execRaw(std::string("DELETE FROM OpenDoorHistoryEntity; DELETE FROM SystemConfig; DELETE FROM SystemAccount;"
                            "CREATE TRIGGER refuse BEFORE INSERT ON ") +
                c.refuse + " BEGIN SELECT RAISE(ABORT, 'refused'); END");
        std::string error;
        SqliteDatabase into = SqliteDatabase::open(storeFile(), false, &error);
        ASSERT_TRUE(into.isOpen()) << error;
        const StoreCarryOver carried = StoreCarryOver::carry(moved, into);
        into.close();

        EXPECT_EQ(carried.doorOpenings, c.openings);
        EXPECT_EQ(carried.accounts, c.accounts);
        EXPECT_EQ(carried.refused, 1);
        EXPECT_TRUE(carried.complete) << "everything could be read";
        EXPECT_EQ(countRows("OpenDoorHistoryEntity"), c.openings);
        EXPECT_EQ(countRows("SystemAccount"), c.accounts);
        EXPECT_EQ(countRows("SystemConfig"), c.settings);
    }
}

TEST_F(StoreFileTest, AStoreWithNothingReadableCarriesNothingAndSaysSo) {
    store.reset();
    writeFile(storeFile(), std::string(4096, 'x'));
    fs::remove(storeFile().string() + "-wal");
    fs::remove(storeFile().string() + "-shm");
    open();
    ASSERT_TRUE(store->isOpen());
    ASSERT_TRUE(store->movedAsideFile());
    ASSERT_TRUE(store->carriedOver());
    EXPECT_EQ(store->carriedOver()->doorOpenings, 0);
    EXPECT_FALSE(store->carriedOver()->complete);
}

// Found empty, and with no log beside it that still holds the store, a file that a store was kept
// in has lost it: damage, moved aside and told like the other kinds. An empty file where no store was kept yet (a first start stopped before its first
// write) and a file removed altogether start a new store without a word.
TEST_F(StoreFileTest, AnEmptyStoreFileIsDamageOnlyWhereAStoreWasKept) {
    struct Case {
        const char* name;
        bool keptBefore;
        bool fileThere;
        bool movedAside;
    };
    const Case cases[] = {
        {"emptied where a store was kept", true, true, true},
        {"empty, where no store was kept yet", false, true, false},
        {"removed after a store was kept", true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        closeStore();
        if (c.fileThere) {
            fs::resize_file(storeFile(), 0);
        } else {
            fs::remove(storeFile());
        }
        // Gone with the file: a log that still holds the store is read with it (see the table of
        // AnUnreadableFileIsReadWithItsLogBeforeItIsSetAside).
        fs::remove(storeFile().string() + "-wal");
        if (!c.keptBefore) {
            fs::remove(CustomPersistentStoreCoordinator::keptMarkOf(storeFile()));
        }
        open();
        ASSERT_TRUE(store->isOpen());
        EXPECT_EQ(store->movedAsideFile().has_value(), c.movedAside);
        if (c.movedAside) {
            ASSERT_TRUE(store->carriedOver());
            EXPECT_EQ(store->carriedOver()->doorOpenings, 0);
            EXPECT_EQ(store->carriedOver()->accounts, 0);
            EXPECT_FALSE(store->carriedOver()->complete) << "nothing of it could be read";
        }
        expectWorkingStore();
        EXPECT_FALSE(store->movedAsideFile()) << "the next start finds the new store as it is";
    }
}

// Whatever the damage, the file and its log are read together as SQLite reads the pair: where the
// pair opens as it is, or gives a whole store once the file has a first page, the store goes on
// from it with nothing lost and nothing to tell; where it does not, what the pair yields of the door openings and accounts is carried into a
// new store; a pair that yields nothing is told as such. Told once: the next start finds the store
// as it is.
TEST_F(StoreFileTest, AnUnreadableFileIsReadWithItsLogBeforeItIsSetAside) {
    enum class Yield { AsItIs, WholeStore, CarriedOver, Nothing };
    struct Case {
        const char* name;
        bool writesInTheLog;  // else folded into the file before the crash
        void (*damage)(StoreFileTest&);
        Yield yield;
    };
    const auto emptied = [](StoreFileTest& t) { fs::resize_file(t.storeFile(), 0); };
    const auto headerTorn = [](StoreFileTest& t) { t.zeroFrom(0, 100); };
    const Case cases[] = {
        {"emptied, the writes in its log", true, emptied, Yield::WholeStore},
        {"emptied, the writes in its log, no mark of a kept store", true,
         [](StoreFileTest& t) {
             fs::resize_file(t.storeFile(), 0);
             fs::remove(CustomPersistentStoreCoordinator::keptMarkOf(t.storeFile()));
         },
         Yield::WholeStore},
        {"zeroed whole, the writes in its log", true,
         [](StoreFileTest& t) { t.zeroFrom(0, static_cast<std::size_t>(fs::file_size(t.storeFile()))); },
         Yield::AsItIs},
        {"its header torn, the writes in its log", true, headerTorn, Yield::AsItIs},
        {"its header torn, the writes in the file", false, headerTorn, Yield::WholeStore},
        {"found damaged by an earlier run, the pair whole", true,
         [](StoreFileTest& t) { writeFile(SqliteDatabase::damageMarkOf(t.storeFile()), ""); }, Yield::WholeStore},
        {"a page past the first damaged, the writes in the file", false,
         [](StoreFileTest& t) { t.zeroLastPage(); }, Yield::CarriedOver},
        {"emptied, the writes in the file", false, emptied, Yield::Nothing},
        {"not a database, no log", false,
         [](StoreFileTest& t) {
             writeFile(t.storeFile(), std::string(4096, 'x'));
             fs::remove(t.storeFile().string() + "-wal");
         },
         Yield::Nothing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store.reset();
        fs::remove_all(folder());
        open();
        // The store's connection stays open, as while the app runs: the log is not folded into the
        // file when the other connection closes.
        EXPECT_TRUE(OpenDoorHistoryEntityAccessor(scope).openDoorHistoryEntitysWithUpdateTime(std::nullopt).empty());
        execRaw(
            "INSERT INTO OpenDoorHistoryEntity (systemAccountID, communityID, deviceId, openTime, openType) VALUES "
            "('13800000001', 'C1', 'a1b2c3', 1426000000000001, '01'), "
            "('13800000001', 'C1', 'd4', 1426000000000002, '02');"
            "INSERT INTO SystemConfig (\"key\", value, systemAccountID, communityID) VALUES "
            "('KEY_UPLOAD_OPENDOOR_TIMESTAMP_MORE', '2015-03-10 23:06:40', '13800000001', 'C1');"
            "INSERT INTO SystemAccount (accountName, userID, loginOrder) VALUES ('13800000001', '13800000001', 1)");
        if (!c.writesInTheLog) {
            fillWithReports();
        }
        crash();
        c.damage(*this);
        const std::string bytes = readFile(storeFile());

        open();
        ASSERT_TRUE(store->isOpen());
        if (c.yield == Yield::AsItIs) {
            EXPECT_FALSE(store->movedAsideFile());
        } else {
            ASSERT_TRUE(store->movedAsideFile()) << "the files as found are kept";
            EXPECT_EQ(readFile(*store->movedAsideFile()), bytes);
        }
        EXPECT_EQ(store->recovered(), c.yield == Yield::WholeStore);
        const auto openings = OpenDoorHistoryEntityAccessor(scope).openDoorHistoryEntitysWithUpdateTime(std::nullopt);
        const auto mark = SystemConfigAccessor(scope).systemConfigWithKey(StoreCarryOver::kDoorUploadMarkKey);
        switch (c.yield) {
        case Yield::AsItIs:
        case Yield::WholeStore:
            EXPECT_FALSE(store->carriedOver()) << "nothing was lost: nothing to tell";
            EXPECT_EQ(countRows("ReportEntity"), c.writesInTheLog ? 0 : 300) << "all of the store";
            break;
        case Yield::CarriedOver:
            ASSERT_TRUE(store->carriedOver());
            EXPECT_EQ(store->carriedOver()->doorOpenings, 2);
            EXPECT_EQ(store->carriedOver()->accounts, 1);
            break;
        case Yield::Nothing:
            ASSERT_TRUE(store->carriedOver());
            EXPECT_EQ(store->carriedOver()->doorOpenings, 0);
            EXPECT_EQ(store->carriedOver()->accounts, 0);
            EXPECT_FALSE(store->carriedOver()->complete) << "told that nothing could be read";
            break;
        }
        if (c.yield == Yield::Nothing) {
            EXPECT_TRUE(openings.empty());
            EXPECT_EQ(mark, nullptr);
            EXPECT_EQ(countRows("SystemAccount"), 0);
        } else {
            ASSERT_EQ(openings.size(), 2u);
            EXPECT_EQ(openings[0]->deviceId(), "a1b2c3");
            EXPECT_EQ(openings[1]->openTime(), at(1426000000, 2));
            ASSERT_NE(mark, nullptr);
            EXPECT_EQ(mark->value(), "2015-03-10 23:06:40");
            EXPECT_EQ(countRows("SystemAccount"), 1);
        }
        EXPECT_FALSE(fs::exists(storeFile().string() + "-recovery")) << "the copies are gone";
        expectWorkingStore();
        EXPECT_FALSE(store->movedAsideFile()) << "the next start finds the store as it is";
        EXPECT_FALSE(store->recovered());
        EXPECT_FALSE(store->carriedOver());
        EXPECT_EQ(OpenDoorHistoryEntityAccessor(scope).openDoorHistoryEntitysWithUpdateTime(std::nullopt).size(),
                  openings.size());
    }
}

// Damage that a read meets while the app runs is kept in mind: the next start moves the file aside.
TEST_F(StoreFileTest, DamageFoundWhileRunningMovesTheFileAsideAtTheNextStart) {
    fillWithReports();
    zeroLastPage();
    onWorker([&] {
        // A fresh connection reads the damaged page from the file.
        for (int i = 0; i < 300; ++i) {
            ReportEntityAccessor(scope).reportEntityWithID("R" + std::to_string(i));
        }
    });
    EXPECT_TRUE(fs::exists(storeFile().string() + "-damaged"));

    reopen();
    ASSERT_TRUE(store->isOpen());
    ASSERT_TRUE(store->movedAsideFile());
    EXPECT_FALSE(fs::exists(storeFile().string() + "-damaged"));
    expectWorkingStore();
}

// A file of an older schema (fewer tables and columns) opens with its records; what it lacked
// reads as absent.
TEST_F(StoreFileTest, OlderStoreEvolvesAndKeepsItsRecords) {
    store.reset();
    fs::remove(storeFile());
    execRaw(
        "CREATE TABLE ReportEntity (pk INTEGER PRIMARY KEY AUTOINCREMENT, systemAccountID TEXT, communityID TEXT, "
        "reportID TEXT, title TEXT);"
        "INSERT INTO ReportEntity (systemAccountID, communityID, reportID, title) "
        "VALUES ('13800000001', 'C1', 'kept', '旧的');"
        "PRAGMA user_version = 0");

    open();
    ASSERT_FALSE(store->movedAsideFile());
    ReportEntityAccessor reports(scope);
    auto kept = reports.reportEntityWithID("kept");
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->title(), "旧的");
    EXPECT_EQ(kept->status(), std::nullopt);
    kept->setStatus("now stored");
    VistorEntityAccessor visitors(scope);
    auto visitor = visitors.newVistorEntity();
    visitor->setServiceID("v1");
    ASSERT_TRUE(visitors.insertVistorEntity(visitor));
    ASSERT_TRUE(reports.save());
    reopen();
    EXPECT_EQ(reports.reportEntityWithID("kept")->status(), "now stored");
    EXPECT_EQ(countRows("VistorEntity"), 1);
}

// Another program writing at start-up makes the opening wait; the file is not taken for unreadable.
TEST_F(StoreFileTest, BusyStoreIsWaitedForNotMovedAside) {
    store.reset();
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(storeFile().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    std::thread writer([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    });
    open();
    writer.join();
    sqlite3_close(other);
    EXPECT_FALSE(store->movedAsideFile());
    expectWorkingStore();
}

TEST_F(StoreFileTest, OnlyOneStoreIsOpenAtATime) {
    EXPECT_THROW(DataBaseManager(folder(), loop, secrets), std::logic_error);
    expectWorkingStore();
}

}  // namespace
}  // namespace briarton::test
