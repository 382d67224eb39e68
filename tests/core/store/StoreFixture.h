#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "DataAccess/DataBaseManager.h"
#include "DataAccess/InMemorySecretStore.h"
#include "DataAccess/RecordScope.h"
#include "Foundation/ManualMainLoop.h"
#include "support/TestSupport.h"

namespace briarton::test {

// A scope the test switches between accounts; only changed while no other thread reads it.
class TestScope final : public RecordScope {
public:
    std::optional<std::string> systemAccountID() const override { return account; }
    std::optional<std::string> communityID() const override { return community; }

    std::optional<std::string> account = std::string("13800000001");
    std::optional<std::string> community = std::string("C1");
};

// A store in a fresh folder, with the test thread as main thread.
class StoreFixture : public ::testing::Test {
public:
    std::filesystem::path folder() const { return directory.path() / "data"; }
    void open() { store = std::make_unique<DataBaseManager>(folder(), loop, secrets); }
    // A second run of the app over the same file.
    void reopen() {
        store.reset();
        open();
    }

    // Runs SQL on a connection of its own, as another program would.
    void execRaw(const std::string& sql) const {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder() / "Briarton.sqlite").c_str(), &db), SQLITE_OK);
        char* message = nullptr;
        const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
        EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
        sqlite3_free(message);
        sqlite3_close(db);
    }
    long long countRows(const std::string& table) const {
        sqlite3* db = nullptr;
        sqlite3_open((folder() / "Briarton.sqlite").c_str(), &db);
        sqlite3_stmt* statement = nullptr;
        long long count = -1;
        if (sqlite3_prepare_v2(db, ("SELECT COUNT(*) FROM \"" + table + "\"").c_str(), -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW) {
            count = sqlite3_column_int64(statement, 0);
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return count;
    }

protected:
    StoreFixture() { open(); }

    // Runs the work on a thread of its own, as an operation of the queue would, and waits for it.
    static void onWorker(const std::function<void()>& work) { std::thread(work).join(); }

    TemporaryDirectory directory;
    ManualMainLoop loop;
    InMemorySecretStore secrets;
    TestScope scope;
    std::unique_ptr<DataBaseManager> store;
};

inline Date at(long long seconds, long long micros = 0) {
    return Date(std::chrono::seconds(seconds) + std::chrono::microseconds(micros));
}

}  // namespace briarton::test
