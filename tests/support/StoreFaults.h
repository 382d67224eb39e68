#pragma once

// Store faults a test provokes: SQL run on the store file beside the app's own connections (a
// trigger that refuses writes to a table, or records them), and what the default logger writes meanwhile.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include "DataAccess/DataBaseManager.h"

namespace briarton::test {

inline void execOnStore(const DataBaseManager& store, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.storeFile().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// The first column of every row a query on the store file gives, "<null>" for a null.
inline std::vector<std::string> textsOnStore(const DataBaseManager& store, const char* sql) {
    std::vector<std::string> texts;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(store.storeFile().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(
                  db, sql,
                  [](void* out, int, char** values, char**) {
                      static_cast<std::vector<std::string>*>(out)->push_back(values[0] ? values[0] : "<null>");
                      return 0;
                  },
                  &texts, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    return texts;
}

// What the default logger writes while the object lives.
class LogCapture {
public:
    LogCapture() : sink_(std::make_shared<spdlog::sinks::ostream_sink_mt>(text_)) {
        spdlog::default_logger()->sinks().push_back(sink_);
    }
    ~LogCapture() { spdlog::default_logger()->sinks().pop_back(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    std::string text() const { return text_.str(); }

private:
    std::ostringstream text_;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink_;
};

}  // namespace briarton::test
