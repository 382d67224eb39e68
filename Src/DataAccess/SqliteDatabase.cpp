#include "DataAccess/SqliteDatabase.h"

#include <sqlite3.h>

namespace briarton {

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(statement_);
        statement_ = other.statement_;
        other.statement_ = nullptr;
    }
    return *this;
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

bool SqliteStatement::bind(int index, const Value& value) {
    int rc = SQLITE_OK;
    if (const auto* text = std::get_if<std::string>(&value)) {
        rc = sqlite3_bind_text(statement_, index, text->data(), static_cast<int>(text->size()), SQLITE_TRANSIENT);
    } else if (const auto* date = std::get_if<Date>(&value)) {
        rc = sqlite3_bind_int64(statement_, index, date->time_since_epoch().count());
    } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
        rc = sqlite3_bind_int64(statement_, index, *number);
    } else {
        rc = sqlite3_bind_null(statement_, index);
    }
    return rc == SQLITE_OK;
}

bool SqliteStatement::bind(int index, std::int64_t value) {
    return sqlite3_bind_int64(statement_, index, value) == SQLITE_OK;
}

int SqliteStatement::step() { return sqlite3_step(statement_); }

Value SqliteStatement::column(int index, AttributeKind kind) const {
    if (sqlite3_column_type(statement_, index) == SQLITE_NULL) {
        return Value();
    }
    switch (kind) {
    case AttributeKind::Date:
        return Date(std::chrono::microseconds(sqlite3_column_int64(statement_, index)));
    case AttributeKind::Number:
        return sqlite3_column_int64(statement_, index);
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
        return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, index)));
    }
    }
}

std::int64_t SqliteStatement::columnInt64(int index) const { return sqlite3_column_int64(statement_, index); }

void SqliteStatement::reset() {
    if (statement_) {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
}

SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept
    : db_(other.db_), statements_(std::move(other.statements_)) {
    other.db_ = nullptr;
}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept {
    if (this != &other) {
        close();
        db_ = other.db_;
        statements_ = std::move(other.statements_);
        other.db_ = nullptr;
    }
    return *this;
}

SqliteDatabase::~SqliteDatabase() { close(); }

SqliteDatabase SqliteDatabase::open(const std::filesystem::path& path, bool create, std::string* error) {
    SqliteDatabase database;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        if (error) {
            *error = db ? sqlite3_errmsg(db) : "out of memory";
        }
        sqlite3_close(db);
        return database;
    }
    sqlite3_extended_result_codes(db, 1);
    database.db_ = db;
    return database;
}

void SqliteDatabase::close() {
    statements_.clear();  // finalised before the connection closes
    if (db_) {
        sqlite3_close(db_);
        db_ = nullptr;
    }
}

void SqliteDatabase::keepLogOnClose() {
    if (db_) {
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
}

bool SqliteDatabase::execute(const char* sql, std::string* error) {
    if (!db_) {
        if (error) {
            *error = "the store is closed";
        }
        return false;
    }
    char* message = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
        if (error) {
            *error = message ? message : lastError();
        }
        sqlite3_free(message);
        return false;
    }
    return true;
}

SqliteStatement* SqliteDatabase::statement(const std::string& sql, std::string* error) {
    if (auto found = statements_.find(sql); found != statements_.end()) {
        return found->second.get();
    }
    if (!db_) {
        if (error) {
            *error = "the store is closed";
        }
        return nullptr;
    }
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &prepared,
                           nullptr) != SQLITE_OK) {
        if (error) {
            *error = lastError();
        }
        sqlite3_finalize(prepared);
        return nullptr;
    }
    auto& slot = statements_[sql];
    slot = std::make_unique<SqliteStatement>(prepared);
    return slot.get();
}

std::string SqliteDatabase::lastError() const { return db_ ? sqlite3_errmsg(db_) : "the store is closed"; }

int SqliteDatabase::lastErrorCode() const { return db_ ? sqlite3_errcode(db_) : SQLITE_MISUSE; }

std::int64_t SqliteDatabase::lastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

int SqliteDatabase::changes() const { return db_ ? sqlite3_changes(db_) : 0; }

}  // namespace briarton
