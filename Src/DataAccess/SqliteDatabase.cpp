/*
 * Wraps SQLite connections and prepared statements for the store. The first open asks SQLite's
 * default file layer, once per process, to open every file through openStoreFile. Each connection
 * caches its prepared statements by SQL text and finalises them before it closes. Each step, exec
 * and prepare passes its result code through noteDamage, so a corrupt or non-database file leaves
 * a mark beside it for the next start; quickCheck reports damage without leaving one. Values are
 * bound and read as text, 64-bit integers, dates or NULL.
 */
#include "DataAccess/SqliteDatabase.h"

#include <cerrno>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Foundation/PrivateFiles.h"

namespace briarton {

namespace {

// Leaves the damage mark of the connection's file when the code says the file is damaged; returns
// the code.
int noteDamage(sqlite3* db, int rc) {
    // Extended result codes are switched on at open, so the low byte gives the primary code; an
    // extended code such as SQLITE_CORRUPT_VTAB still counts as damage.
    const int primary = rc & 0xff;
    if (db == nullptr || (primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB)) {
        return rc;
    }
    const char* file = sqlite3_db_filename(db, "main");
    // An in-memory or temporary database has an empty file name, so it never gets a mark.
    if (file == nullptr || *file == '\0') {
        return rc;
    }
    (void)PrivateFiles::openOwnFile(SqliteDatabase::damageMarkOf(file), O_WRONLY | O_CREAT, nullptr);
    SPDLOG_ERROR("the store file {} is damaged ({}); it will be moved aside at the next start", file,
                 sqlite3_errstr(rc));
    return rc;
}

// SQLite's own open of the store's files (the file, its log, shared memory and journal, their
// folder to sync it, and its source of random bytes). The files are the app's own: opened as every
// file the app keeps is (PrivateFiles::openOwnFile), never through a link, never waiting on what is
// at the name, and only when they are the user's with no other name; what another account left at
// one of their names is set aside and the file made anew, so that SQLite never writes the store's
// pages into a file that account can read. The folder is opened only as a folder, and a device only
// under the system's own /dev/; SQLite says it cannot open anything else.
int openStoreFile(const char* file, int flags, int mode) {
    (void)mode;  // the files are 0600 whatever SQLite would copy from the store
    // Devices such as the random source are opened non-blocking so the open cannot wait, and are
    // refused unless they are character devices.
    if (std::strncmp(file, "/dev/", 5) == 0) {
        FileDescriptor device(::open(file, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        struct stat status {};
        if (!device) {
            return -1;
        }
        if (::fstat(device.get(), &status) != 0 || !S_ISCHR(status.st_mode)) {
            // Anything else under /dev/ is reported to SQLite as no such device.
            errno = ENXIO;
            return -1;
        }
        ::fcntl(device.get(), F_SETFL, ::fcntl(device.get(), F_GETFL) & ~O_NONBLOCK);
        return device.release();
    }
    struct stat status {};
    // Only a read-only, non-creating open of a name that lstat sees as a real folder is taken as
    // the folder open for syncing; O_DIRECTORY and O_NOFOLLOW make it fail if the name has changed
    // since.
    if ((flags & O_ACCMODE) == O_RDONLY && (flags & O_CREAT) == 0 && ::lstat(file, &status) == 0 &&
        S_ISDIR(status.st_mode)) {
        return ::open(file, flags | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }
    std::string error;
    FileDescriptor fd = PrivateFiles::openOwnFile(file, flags, &error);
    if (!fd) {
        // errno is kept across the log call because SQLite reads it; a missing file (ENOENT),
        // usual for a journal not yet made, is not logged.
        const int code = errno;
        if (code != ENOENT) {
            SPDLOG_WARN("the store's file is not opened: {}", error);
        }
        errno = code;
        return -1;
    }
    return fd.release();
}

}  // namespace

void SqliteDatabase::openOnlyFilesAndFolders() {
    // call_once installs the replacement once even when several threads open stores together.
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
        // xSetSystemCall exists only from file-layer version 3; without it SQLite keeps its own
        // open and only a warning is logged.
        if (vfs == nullptr || vfs->iVersion < 3 || vfs->xSetSystemCall == nullptr ||
            vfs->xSetSystemCall(vfs, "open", reinterpret_cast<sqlite3_syscall_ptr>(&openStoreFile)) != SQLITE_OK) {
            SPDLOG_WARN("SQLite's open cannot be replaced: a pipe at the name of a store file could hold its open");
        }
    });
}

std::filesystem::path SqliteDatabase::damageMarkOf(const std::filesystem::path& file) {
    // For example, /data/store.db gives /data/store.db-damaged.
    return file.string() + "-damaged";
}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        // Finalising a null statement does nothing in SQLite, so assigning into a moved-from
        // statement is fine.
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
        // SQLITE_STATIC makes SQLite use the string's bytes without copying, so the bound string
        // must outlive the binding until the next reset or bind.
        rc = sqlite3_bind_text(statement_, index, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
    } else if (const auto* date = std::get_if<Date>(&value)) {
        rc = sqlite3_bind_int64(statement_, index, date->time_since_epoch().count());
    } else if (const auto* number = std::get_if<std::int64_t>(&value)) {
        rc = sqlite3_bind_int64(statement_, index, *number);
    } else {
        // Any other alternative of Value binds NULL.
        rc = sqlite3_bind_null(statement_, index);
    }
    return rc == SQLITE_OK;
}

bool SqliteStatement::bind(int index, std::int64_t value) {
    return sqlite3_bind_int64(statement_, index, value) == SQLITE_OK;
}

// The statement's own connection is looked up so that damage found while stepping can be marked.
int SqliteStatement::step() { return noteDamage(sqlite3_db_handle(statement_), sqlite3_step(statement_)); }

Value SqliteStatement::column(int index, AttributeKind kind) const {
    // A NULL column comes back as an empty Value whatever kind was asked for.
    if (sqlite3_column_type(statement_, index) == SQLITE_NULL) {
        return Value();
    }
    switch (kind) {
    case AttributeKind::Date:
        return Date(std::chrono::microseconds(sqlite3_column_int64(statement_, index)));
    case AttributeKind::Number:
        return sqlite3_column_int64(statement_, index);
    default: {
        // The text is fetched before the byte count, as SQLite requires, so the count is the UTF-8
        // length of that text.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
        return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement_, index)));
    }
    }
}

std::int64_t SqliteStatement::columnInt64(int index) const { return sqlite3_column_int64(statement_, index); }

void SqliteStatement::reset() {
    if (statement_) {
        sqlite3_reset(statement_);
        // Bindings are cleared too, so the next use cannot reuse old values by accident.
        sqlite3_clear_bindings(statement_);
    }
}

SqliteDatabase::SqliteDatabase(SqliteDatabase&& other) noexcept
    : db_(other.db_), statements_(std::move(other.statements_)) {
    // The source is left without a connection, so its destructor closes nothing.
    other.db_ = nullptr;
}

SqliteDatabase& SqliteDatabase::operator=(SqliteDatabase&& other) noexcept {
    if (this != &other) {
        // The current connection and its statements go first, before the other's are taken over.
        close();
        db_ = other.db_;
        statements_ = std::move(other.statements_);
        other.db_ = nullptr;
    }
    return *this;
}

SqliteDatabase::~SqliteDatabase() { close(); }

SqliteDatabase SqliteDatabase::open(const std::filesystem::path& path, bool create, std::string* error) {
    openOnlyFilesAndFolders();
    SqliteDatabase database;
    // NOMUTEX means SQLite does not serialise this connection; it must be used by one thread at a
    // time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
    sqlite3* db = nullptr;
    // On failure SQLite may still return a handle carrying the message; it is closed and the
    // returned database has no connection.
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
        // The write-ahead log is then left in place at close instead of being checkpointed into
        // the store.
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
    // sqlite3_exec runs every statement in the text; its message is allocated by SQLite and must
    // be freed with sqlite3_free.
    if (noteDamage(db_, sqlite3_exec(db_, sql, nullptr, nullptr, &message)) != SQLITE_OK) {
        if (error) {
            *error = message ? message : lastError();
        }
        sqlite3_free(message);
        return false;
    }
    return true;
}

bool SqliteDatabase::executeKept(const char* sql, std::string* error) {
    SqliteStatement* kept = statement(sql, error);
    if (!kept) {
        return false;
    }
    StatementScope scope(*kept);
    int rc = SQLITE_ROW;
    // Rows are stepped through and discarded until the statement finishes or fails.
    while (rc == SQLITE_ROW) {
        rc = kept->step();
    }
    if (rc != SQLITE_DONE) {
        if (error) {
            *error = lastError();
        }
        return false;
    }
    return true;
}

SqliteStatement* SqliteDatabase::statement(const std::string& sql, std::string* error) {
    // The cache key is the exact SQL text; the unique_ptr keeps a returned pointer valid across
    // moves of the database until close.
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
    if (noteDamage(db_, sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                           &prepared, nullptr)) != SQLITE_OK) {
        if (error) {
            *error = lastError();
        }
        sqlite3_finalize(prepared);
        return nullptr;
    }
    // Only statements that prepared successfully are cached, so failing SQL is prepared again on
    // every call.
    auto& slot = statements_[sql];
    slot = std::make_unique<SqliteStatement>(prepared);
    return slot.get();
}

std::string SqliteDatabase::lastError() const { return db_ ? sqlite3_errmsg(db_) : "the store is closed"; }

int SqliteDatabase::lastErrorCode() const { return db_ ? sqlite3_errcode(db_) : SQLITE_MISUSE; }

std::int64_t SqliteDatabase::lastInsertRowId() const { return db_ ? sqlite3_last_insert_rowid(db_) : 0; }

int SqliteDatabase::changes() const { return db_ ? sqlite3_changes(db_) : 0; }

// Autocommit being off means a transaction is open.
bool SqliteDatabase::inTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

std::string SqliteDatabase::quickCheck(int* code) {
    *code = SQLITE_MISUSE;
    if (!db_) {
        return "the store is closed";
    }
    sqlite3_stmt* check = nullptr;
    // Reading a damaged page is what the check is for: its errors leave no damage mark, the caller
    // decides.
    *code = sqlite3_prepare_v2(db_, "PRAGMA quick_check(5)", -1, &check, nullptr);
    if (*code != SQLITE_OK) {
        const std::string why = lastError();
        sqlite3_finalize(check);
        return why;
    }
    std::string found;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(check)) == SQLITE_ROW) {
        const auto* line = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        found += (found.empty() ? "" : "; ") + std::string(line ? line : "");
    }
    *code = rc == SQLITE_DONE ? SQLITE_OK : rc;
    if (rc != SQLITE_DONE) {
        found += (found.empty() ? "" : "; ") + lastError();
    }
    sqlite3_finalize(check);
    return found;
}

}  // namespace briarton
