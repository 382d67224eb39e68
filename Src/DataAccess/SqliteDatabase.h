#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "DataAccess/EntityDescription.h"

struct sqlite3;
struct sqlite3_stmt;

namespace briarton {

// One prepared statement. Values are always bound, never pasted into the SQL text.
class SqliteStatement {
public:
    SqliteStatement() = default;
    explicit SqliteStatement(sqlite3_stmt* statement) : statement_(statement) {}
    SqliteStatement(SqliteStatement&& other) noexcept : statement_(other.statement_) { other.statement_ = nullptr; }
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    explicit operator bool() const { return statement_ != nullptr; }

    // Parameters count from 1. Dates are bound as microseconds since the Unix epoch. Text is bound
    // without a copy: the value must stay alive and unchanged until the statement is reset.
    [[nodiscard]] bool bind(int index, const Value& value);
    [[nodiscard]] bool bind(int index, std::int64_t value);
    // A temporary would be gone before the statement reads it.
    bool bind(int index, Value&& value) = delete;

    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step();
    // Columns count from 0.
    Value column(int index, AttributeKind kind) const;
    std::int64_t columnInt64(int index) const;

    // Ends the statement's read and clears its bindings, so that no read transaction stays open.
    void reset();

private:
    sqlite3_stmt* statement_ = nullptr;
};

// Resets a statement when the scope ends, whatever path leaves it.
class StatementScope {
public:
    explicit StatementScope(SqliteStatement& statement) : statement_(statement) {}
    ~StatementScope() { statement_.reset(); }
    StatementScope(const StatementScope&) = delete;
    StatementScope& operator=(const StatementScope&) = delete;

private:
    SqliteStatement& statement_;
};

// One connection to the store file, used by one thread at a time, with its prepared statements kept
// for reuse.
//
// An error that says the file is damaged (SQLITE_CORRUPT, SQLITE_NOTADB), on any connection and at
// any time, leaves a mark beside the file (damageMarkOf), so that the next start moves the file
// aside instead of running on over it.
class SqliteDatabase {
public:
    // "<file>-damaged".
    static std::filesystem::path damageMarkOf(const std::filesystem::path& file);

    SqliteDatabase() = default;
    SqliteDatabase(SqliteDatabase&& other) noexcept;
    SqliteDatabase& operator=(SqliteDatabase&& other) noexcept;
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;
    ~SqliteDatabase();

    // Opens (creating when asked) the file; on failure the result is closed and *error says why.
    static SqliteDatabase open(const std::filesystem::path& path, bool create, std::string* error);
    // From now on SQLite opens the store's files as the app opens every file it keeps: no link, no
    // pipe, socket or device, nothing of another account's (see the source). Every
    // open of a store calls it first.
    static void openOnlyFilesAndFolders();

    bool isOpen() const { return db_ != nullptr; }
    void close();
    // Leaves the -wal file as it is when the connection closes: no checkpoint, no removal.
    void keepLogOnClose();

    [[nodiscard]] bool execute(const char* sql, std::string* error);
    // One statement that runs again and again (BEGIN, COMMIT): prepared once, like statement(),
    // instead of parsed anew at every call.
    [[nodiscard]] bool executeKept(const char* sql, std::string* error);
    // A statement prepared once per connection and SQL text; nullptr (with *error) when it fails.
    SqliteStatement* statement(const std::string& sql, std::string* error);

    std::string lastError() const;
    // The code of the last failure, extended: "& 0xff" gives the primary code.
    int lastErrorCode() const;
    std::int64_t lastInsertRowId() const;
    int changes() const;
    // Whether a transaction begun with BEGIN is open on the connection.
    bool inTransaction() const;

    // "ok", or what PRAGMA quick_check found wrong (its first lines), or why it could not run;
    // *code gets SQLITE_OK or the error that stopped it (SQLITE_BUSY for a file in use).
    std::string quickCheck(int* code);

private:
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, std::unique_ptr<SqliteStatement>> statements_;
};

}  // namespace briarton
