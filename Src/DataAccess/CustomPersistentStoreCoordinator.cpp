#include "DataAccess/CustomPersistentStoreCoordinator.h"

#include <atomic>
#include <ctime>

#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>
#include <unistd.h>

#include "DataAccess/CustomManagedObjectContext.h"
#include "DataAccess/StoreRecovery.h"
#include "DataAccess/StoreSchema.h"
#include "Foundation/MainLoop.h"
#include "Foundation/PrivateFiles.h"

namespace briarton {

namespace fs = std::filesystem;

namespace {

std::atomic<std::uint64_t> nextSerial{1};

// Saves in this process take the save lock; the busy time-out covers other programs. The writer
// raises the synchronous level for the saves that must survive a power cut.
const std::string kConnectionSettings = std::string("PRAGMA busy_timeout = 10000; ") + ChangeWriter::kSynchronousLevel;

// The file holds personal data: only its owner may read it, whatever the umask; SQLite's files
// beside it are opened the same way. What another account left at its name is set aside.
bool createPrivateFile(const fs::path& path, std::string* error) {
    return bool(PrivateFiles::openOwnFile(path, O_RDWR | O_CREAT, error));
}

std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

}  // namespace

CustomPersistentStoreCoordinator::CustomPersistentStoreCoordinator(const fs::path& folder, MainLoop& mainLoop,
                                                                   SecretStore& secrets)
    : serial_(nextSerial++), storeFile_(folder / kStoreFileName), mainLoop_(mainLoop), secrets_(secrets) {
    std::error_code ec;
    if (std::string why; !fs::exists(folder, ec) && !PrivateFiles::claimFolder(folder, &why)) {
        SPDLOG_ERROR("Unresolved error {}, {}", why, folder.string());
        return;
    }
    std::string error;
    StoreSchema::Outcome outcome = StoreSchema::Outcome::Unreadable;
    const fs::path damageMark = SqliteDatabase::damageMarkOf(storeFile_);
    // Only the app's own marks count: a file another account left at a mark's name says nothing.
    if (PrivateFiles::isOwnFile(damageMark) && !fs::exists(fs::symlink_status(storeFile_, ec))) {
        fs::remove(damageMark, ec);
    }
    if (PrivateFiles::isOwnFile(damageMark)) {
        error = "an earlier run found the file damaged";
    } else {
        outcome = openStoreFile(&error);
    }
    if (outcome == StoreSchema::Outcome::Ready) {
        open_ = true;
        markKept();
        return;
    }
    SPDLOG_ERROR("Unresolved error {}, {}", error, storeFile_.string());
    if (outcome == StoreSchema::Outcome::Unavailable) {
        return;  // the file may be fine: it stays where it is
    }
    replaceUnreadableFile();
}

void CustomPersistentStoreCoordinator::replaceUnreadableFile() {
    // The pair is read from copies beside the store, made anew each time and gone when done.
    const fs::path side = storeFile_.string() + "-recovery";
    std::error_code ec;
    fs::remove_all(side, ec);
    if (fs::create_directory(side, ec); !ec) {
        fs::permissions(side, fs::perms::owner_all, fs::perm_options::replace, ec);
    }
    struct RemoveSide {
        const fs::path& side;
        ~RemoveSide() {
            std::error_code ignored;
            fs::remove_all(side, ignored);
        }
    } removeSide{side};

    std::string why;
    const std::optional<fs::path> copy = ec ? std::nullopt : StoreRecovery::readableCopy(storeFile_, side, &why);
    const bool whole = copy && StoreRecovery::makeWhole(*copy, &why);
    if (!whole) {
        SPDLOG_ERROR("the store file {} and its log give no whole store: {}", storeFile_.string(),
                     ec ? ec.message() : why);
    }
    movedAside_ = moveAside();
    if (!movedAside_) {
        SPDLOG_ERROR("the store file {} can be neither opened nor moved aside; the store is not available",
                     storeFile_.string());
        return;
    }
    std::string error;
    if (whole) {
        fs::rename(*copy, storeFile_, ec);
        if (!ec && openStoreFile(&error) == StoreSchema::Outcome::Ready) {
            open_ = true;
            recovered_ = true;
            markKept();
            SPDLOG_WARN("the store was read whole from the file and its log; the files as found were moved to {}",
                        movedAside_->string());
            return;
        }
        SPDLOG_ERROR("the store read from the file and its log could not be put in place: {}",
                     ec ? ec.message() : error);
        // Back beside its log, from where the door openings are carried over as from any copy.
        fs::rename(storeFile_, *copy, ec);
    }
    SPDLOG_WARN("the unreadable store file was moved to {}; a new store was started", movedAside_->string());
    error.clear();
    if (openStoreFile(&error) != StoreSchema::Outcome::Ready) {
        SPDLOG_ERROR("Unresolved error {}, {}", error, storeFile_.string());
        return;
    }
    open_ = true;
    markKept();
    // What the moved store held comes again from the server, except what exists only here.
    SqliteDatabase db = connect(&error);
    if (!db.isOpen()) {
        SPDLOG_ERROR("the door openings of the moved store could not be carried over: {}", error);
        carriedOver_ = StoreCarryOver{0, 0, false};
        return;
    }
    // Door openings not yet uploaded exist nowhere else: their copy must survive a power cut.
    (void)db.execute("PRAGMA synchronous = FULL", &error);
    // The copy reads as much as the pair as found, and more where the file had lost its header.
    carriedOver_ = StoreCarryOver::carry(copy && fs::exists(*copy, ec) ? *copy : *movedAside_, db);
}

CustomPersistentStoreCoordinator::~CustomPersistentStoreCoordinator() = default;

fs::path CustomPersistentStoreCoordinator::keptMarkOf(const fs::path& file) { return file.string() + "-kept"; }

void CustomPersistentStoreCoordinator::markKept() const {
    std::error_code ec;
    const fs::path mark = keptMarkOf(storeFile_);
    std::string error;
    if (!PrivateFiles::isOwnFile(mark) && !createPrivateFile(mark, &error)) {
        SPDLOG_WARN("the store's mark {} could not be made ({}); an emptied store would pass for a new one",
                    mark.string(), error);
    }
}

StoreSchema::Outcome CustomPersistentStoreCoordinator::openStoreFile(std::string* error) {
    std::error_code ec;
    // A file that was removed starts anew; one that is there but empty has lost the store kept in
    // it, which its log may still hold. Told before SQLite opens it, which would take it for a new
    // database and wipe its log.
    if (PrivateFiles::isOwnFile(storeFile_) && fs::file_size(storeFile_, ec) == 0 && !ec) {
        if (StoreRecovery::logPageSize(storeFile_)) {
            *error = "the file is empty, and its log holds pages";
            return StoreSchema::Outcome::Unreadable;
        }
        if (PrivateFiles::isOwnFile(keptMarkOf(storeFile_))) {
            *error = "the file is empty, though a store was kept in it";
            return StoreSchema::Outcome::Unreadable;
        }
    }
    if (!createPrivateFile(storeFile_, error)) {
        return StoreSchema::Outcome::Unavailable;
    }
    SqliteDatabase db = SqliteDatabase::open(storeFile_, false, error);
    if (!db.isOpen() || !db.execute("PRAGMA busy_timeout = 10000", error)) {
        return StoreSchema::Outcome::Unavailable;
    }
    // A file that is no database fails here too; the schema's first read then says what it is. At
    // worst the schema commits at SQLite's safer default level.
    std::string ignored;
    (void)db.execute(ChangeWriter::kSynchronousLevel, &ignored);
    // Should the file prove unreadable, its log goes aside with it as it was found.
    db.keepLogOnClose();
    // The schema reads from the first pages only: a damaged page further on would let the store
    // open as healthy and fail every read of it. Checked before anything is written to the file;
    // its cost is measured by the store benchmark.
    int code = SQLITE_OK;
    const std::string check = db.quickCheck(&code);
    if (check != "ok") {
        *error = "the file is damaged: " + check;
        const int primary = code & 0xff;
        return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_IOERR ||
                       primary == SQLITE_CANTOPEN || primary == SQLITE_NOMEM
                   ? StoreSchema::Outcome::Unavailable
                   : StoreSchema::Outcome::Unreadable;
    }
    return StoreSchema::prepare(db, error);
}

std::optional<fs::path> CustomPersistentStoreCoordinator::moveAside() {
    const std::string stem = "Briarton-unreadable-" + timeStamp();
    fs::path target;
    std::error_code ec;
    for (int attempt = 1;; ++attempt) {
        target = storeFile_.parent_path() / (stem + (attempt > 1 ? "-" + std::to_string(attempt) : "") + ".sqlite");
        if (!fs::exists(target, ec)) {
            break;
        }
    }
    fs::rename(storeFile_, target, ec);
    if (ec) {
        SPDLOG_ERROR("moving {} aside failed: {}", storeFile_.string(), ec.message());
        return std::nullopt;
    }
    fs::remove(SqliteDatabase::damageMarkOf(storeFile_), ec);
    // The companions keep their suffixes, so the moved file opens with its log as it was.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const fs::path companion = storeFile_.string() + suffix;
        if (fs::exists(companion, ec)) {
            fs::rename(companion, target.string() + suffix, ec);
            if (ec) {
                SPDLOG_ERROR("moving {} aside failed: {}", companion.string(), ec.message());
            }
        }
    }
    return target;
}

SqliteDatabase CustomPersistentStoreCoordinator::connect(std::string* error) const {
    SqliteDatabase db = SqliteDatabase::open(storeFile_, false, error);
    if (db.isOpen() && !db.execute(kConnectionSettings.c_str(), error)) {
        db.close();
    }
    return db;
}

std::shared_ptr<CustomManagedObjectContext> CustomPersistentStoreCoordinator::newContext() {
    std::string error = "the store is not open";
    SqliteDatabase db;
    if (open_ && !isClosed()) {
        db = connect(&error);
    }
    if (!db.isOpen()) {
        SPDLOG_ERROR("Unresolved error {}, {}", error, storeFile_.string());
    }
    auto context =
        std::make_shared<CustomManagedObjectContext>(shared_from_this(), std::move(db), mainLoop_.isMainThread());
    std::lock_guard lock(registryMutex_);
    std::erase_if(contexts_, [](const auto& weak) { return weak.expired(); });
    contexts_.push_back(context);
    return context;
}

std::uint64_t CustomPersistentStoreCoordinator::takeSecretTurn() { return nextSecretTurn_++; }

void CustomPersistentStoreCoordinator::inSecretTurn(std::uint64_t turn, const std::function<void()>& work) {
    std::unique_lock lock(secretTurnMutex_);
    secretTurnEnded_.wait(lock, [&] { return currentSecretTurn_ == turn; });
    lock.unlock();
    // The turn passes on however the work ends, or every later save would wait for it.
    struct Pass {
        CustomPersistentStoreCoordinator& self;
        ~Pass() {
            {
                std::lock_guard lock(self.secretTurnMutex_);
                ++self.currentSecretTurn_;
            }
            self.secretTurnEnded_.notify_all();
        }
    } pass{*this};
    work();
}

void CustomPersistentStoreCoordinator::contextDidSave(const CustomManagedObjectContext& sender,
                                                      const std::shared_ptr<const ChangeSet>& changes) {
    std::vector<std::shared_ptr<CustomManagedObjectContext>> others;
    {
        std::lock_guard lock(registryMutex_);
        for (const auto& weak : contexts_) {
            if (auto context = weak.lock(); context && context.get() != &sender) {
                others.push_back(std::move(context));
            }
        }
    }
    for (const auto& context : others) {
        context->mergeContextChangesForNotification(changes);
    }
}

void CustomPersistentStoreCoordinator::close() {
    std::vector<std::shared_ptr<CustomManagedObjectContext>> all;
    {
        std::lock_guard lock(registryMutex_);
        closed_ = true;
        for (const auto& weak : contexts_) {
            if (auto context = weak.lock()) {
                all.push_back(std::move(context));
            }
        }
    }
    for (const auto& context : all) {
        context->close();
    }
}

bool CustomPersistentStoreCoordinator::isClosed() const {
    std::lock_guard lock(registryMutex_);
    return closed_;
}

}  // namespace briarton
