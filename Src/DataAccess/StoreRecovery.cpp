#include "DataAccess/StoreRecovery.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include "DataAccess/ManagedObjectModel.h"
#include "DataAccess/SqliteDatabase.h"
#include "DataAccess/StoreSchema.h"
#include "Foundation/PrivateFiles.h"
#include "Foundation/SmallFile.h"

namespace briarton::StoreRecovery {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kHeaderSize = 100;
constexpr std::size_t kLogHeaderSize = 32;
constexpr std::size_t kLogFrameHeaderSize = 24;
constexpr std::uint32_t kDefaultPageSize = 4096;  // SQLite's, which the store never changes

std::uint32_t bigEndian(const unsigned char* bytes, std::size_t length) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < length; ++i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

bool isPageSize(std::uint32_t size) { return size >= 512 && size <= 65536 && (size & (size - 1)) == 0; }

// Up to `limit` bytes from the start of the file; fewer when it is shorter, none when it is no
// file of the app's own (never a wait on a pipe at its name, never a read through a link).
std::string readBytes(const fs::path& path, std::size_t limit) {
    std::string bytes;
    const FileDescriptor fd = PrivateFiles::openOwnFile(path, O_RDONLY, nullptr);
    if (!fd) {
        return bytes;
    }
    bytes.resize(limit);
    std::size_t got = 0;
    for (ssize_t read; got < limit && (read = ::pread(fd.get(), bytes.data() + got, limit - got, off_t(got))) != 0;) {
        if (read > 0) {
            got += std::size_t(read);
        } else if (errno != EINTR) {
            break;
        }
    }
    bytes.resize(got);
    return bytes;
}

// Copies the app's own file, read without waiting on what is at its name, into a file made anew.
bool copyRegularFile(const fs::path& from, const fs::path& to, std::string* error) {
    const FileDescriptor in = PrivateFiles::openOwnFile(from, O_RDONLY, error);
    if (!in) {
        return false;
    }
    FileDescriptor out = PrivateFiles::makeFreshFile(to, error);
    const bool copied = out && PrivateFiles::copyInto(in.get(), out.get());
    if (!copied && out && error) {
        *error = "cannot copy " + from.string() + ": " + std::strerror(errno);
    }
    return out.close() && copied;
}

fs::path logOf(const fs::path& file) { return file.string() + "-wal"; }

// The page size of a sound header, or nothing.
std::optional<std::uint32_t> headerPageSize(const std::string& bytes) {
    static constexpr char kMagic[] = "SQLite format 3";  // with its terminating zero: 16 bytes
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        return std::nullopt;
    }
    const auto* header = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::uint32_t stated = bigEndian(header + 16, 2);
    const std::uint32_t pageSize = stated == 1 ? 65536 : stated;
    const bool formats = (header[18] == 1 || header[18] == 2) && (header[19] == 1 || header[19] == 2);
    const bool fractions = header[21] == 64 && header[22] == 32 && header[23] == 32;
    if (!isPageSize(pageSize) || !formats || !fractions) {
        return std::nullopt;
    }
    return pageSize;
}

// The first page of a fresh store of that page size in write-ahead-log mode, made by SQLite itself.
std::optional<std::string> freshFirstPage(const fs::path& folder, std::uint32_t pageSize, std::string* error) {
    const fs::path file = folder / "first-page.sqlite";
    sqlite3* db = nullptr;
    std::string bytes;
    SqliteDatabase::openOnlyFilesAndFolders();
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
        const std::string sql = "PRAGMA page_size = " + std::to_string(pageSize) + "; PRAGMA journal_mode = WAL";
        if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            *error = sqlite3_errmsg(db);
        }
    } else {
        *error = db ? sqlite3_errmsg(db) : "out of memory";
    }
    sqlite3_close(db);
    if (error->empty()) {
        bytes = readBytes(file, pageSize);
        if (bytes.size() != pageSize || headerPageSize(bytes) != pageSize) {
            *error = "SQLite made no first page of " + std::to_string(pageSize) + " bytes";
        }
    }
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm"}) {
        fs::remove(file.string() + suffix, ec);
    }
    if (!error->empty()) {
        return std::nullopt;
    }
    return bytes;
}

// A connection to a copy, closed with the scope. Its errors leave no damage mark: reading damaged
// pages is what the checks are for.
class Connection {
public:
    explicit Connection(const fs::path& file) {
        SqliteDatabase::openOnlyFilesAndFolders();
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            error_ = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
        }
    }
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isOpen() const { return db_ != nullptr; }
    const std::string& error() const { return error_; }

    // The first column of every row, as text; false (with error()) when the statement failed.
    bool rows(const char* sql, std::vector<std::string>* out) {
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
        while (rc == SQLITE_OK && (rc = sqlite3_step(statement)) == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            out->emplace_back(text ? text : "");
            rc = SQLITE_OK;
        }
        sqlite3_finalize(statement);
        if (rc != SQLITE_DONE) {
            error_ = std::string(sql) + ": " + sqlite3_errmsg(db_);
            return false;
        }
        return true;
    }

private:
    sqlite3* db_ = nullptr;
    std::string error_;
};

}  // namespace

std::optional<std::uint32_t> logPageSize(const fs::path& storeFile) {
    const std::string header = readBytes(logOf(storeFile), kLogHeaderSize);
    if (header.size() < kLogHeaderSize) {
        return std::nullopt;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(header.data());
    const std::uint32_t magic = bigEndian(bytes, 4);
    const std::uint32_t version = bigEndian(bytes + 4, 4);
    const std::uint32_t pageSize = bigEndian(bytes + 8, 4);
    std::error_code ec;
    const auto size = fs::file_size(logOf(storeFile), ec);
    if ((magic != 0x377f0682 && magic != 0x377f0683) || version != 3007000 || !isPageSize(pageSize) || ec ||
        size < kLogHeaderSize + kLogFrameHeaderSize + pageSize) {
        return std::nullopt;
    }
    return pageSize;
}

std::optional<fs::path> readableCopy(const fs::path& storeFile, const fs::path& folder, std::string* error) {
    const fs::path copy = folder / storeFile.filename();
    std::error_code ec;
    std::string why;
    bool copied = copyRegularFile(storeFile, copy, &why);
    if (copied && fs::exists(fs::symlink_status(logOf(storeFile), ec))) {
        copied = copyRegularFile(logOf(storeFile), logOf(copy), &why);
    }
    if (!copied) {
        *error = "copying the store and its log failed: " + why;
        return std::nullopt;
    }
    const std::string header = readBytes(copy, kHeaderSize);
    const std::optional<std::uint32_t> logPages = logPageSize(storeFile);
    const std::optional<std::uint32_t> filePages = headerPageSize(header);
    if (filePages && (!logPages || logPages == filePages)) {
        return copy;
    }
    const std::uint32_t pageSize = logPages.value_or(kDefaultPageSize);
    const auto fresh = freshFirstPage(folder, pageSize, error);
    if (!fresh) {
        return std::nullopt;
    }
    const auto size = fs::file_size(copy, ec);
    if (ec) {
        *error = "reading the copy's size failed: " + ec.message();
        return std::nullopt;
    }
    std::fstream out(copy, std::ios::in | std::ios::out | std::ios::binary);
    if (size < pageSize) {
        // Too short to hold a page of its own: the log holds all there is of it.
        out.write(fresh->data(), static_cast<std::streamsize>(fresh->size()));
    } else {
        // Only the header goes: the rest of the first page may still hold the table of tables. A
        // stated size of zero makes SQLite count the file's pages instead of the fresh header's one.
        std::string freshHeader = fresh->substr(0, kHeaderSize);
        std::fill_n(freshHeader.begin() + 28, 4, '\0');
        out.write(freshHeader.data(), static_cast<std::streamsize>(freshHeader.size()));
    }
    out.close();
    if (!out) {
        *error = "giving the copy a first page failed";
        return std::nullopt;
    }
    return copy;
}

bool makeWhole(const fs::path& copy, std::string* why) {
    {
        Connection db(copy);
        if (!db.isOpen()) {
            *why = db.error();
            return false;
        }
        std::vector<std::string> check;
        if (!db.rows("PRAGMA integrity_check(5)", &check)) {
            *why = db.error();
            return false;
        }
        if (check != std::vector<std::string>{"ok"}) {
            *why = "the integrity check found:";
            for (const auto& line : check) {
                *why += " " + line;
            }
            return false;
        }
        std::vector<std::string> version;
        if (!db.rows("PRAGMA user_version", &version) || version.size() != 1) {
            *why = db.error();
            return false;
        }
        if (std::stoi(version.front()) > StoreSchema::kVersion) {
            *why = "written by a newer version (schema " + version.front() + ")";
            return false;
        }
        std::vector<std::string> tables;
        if (!db.rows("SELECT name FROM sqlite_schema WHERE type = 'table'", &tables)) {
            *why = db.error();
            return false;
        }
        const std::set<std::string> found(tables.begin(), tables.end());
        bool ofTheModel = false;
        for (const EntityDescription* entity : ManagedObjectModel::entities()) {
            ofTheModel = ofTheModel || found.count(std::string(entity->name())) > 0;
        }
        if (!ofTheModel) {
            *why = "no table of the store is there";
            return false;
        }
        // busy, log frames, frames checkpointed: all of the log must be in the file.
        std::vector<std::string> checkpoint;
        if (!db.rows("PRAGMA wal_checkpoint(TRUNCATE)", &checkpoint) || checkpoint.empty() ||
            checkpoint.front() != "0") {
            *why = "the log could not be folded into the copy: " + db.error();
            return false;
        }
    }
    std::error_code ec;
    const auto logLeft = fs::exists(logOf(copy), ec) ? fs::file_size(logOf(copy), ec) : 0;
    if (ec || logLeft != 0) {
        *why = "the copy's log was left behind";
        return false;
    }
    return true;
}

}  // namespace briarton::StoreRecovery
