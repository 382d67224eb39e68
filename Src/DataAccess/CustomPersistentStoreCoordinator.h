#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "DataAccess/ChangeSet.h"
#include "DataAccess/SqliteDatabase.h"
#include "DataAccess/StoreCarryOver.h"
#include "DataAccess/StoreSchema.h"

namespace briarton {

class CustomManagedObjectContext;
class MainLoop;
class SecretStore;

// The store file and what every context shares: the file's location, the lock that serialises
// saves, the list of live contexts that hear of each save, the main loop that the main context's
// merges travel through, and the secret store.
//
// A file that cannot be opened (not a database, damaged, written by a newer version, emptied where
// a store was kept before or beside a log that holds pages, or found damaged by an earlier run) is
// first read together with its log, as SQLite reads the pair, from copies: when that yields a whole
// store, the store goes on from it, and nothing is lost to tell. Only otherwise a new store starts,
// into which the door openings, their upload marks and the accounts are carried over as far as the
// pair can be read. Either way the files as found are moved aside with their -wal and -shm files,
// and the log says where. A file that is only busy or out of reach stays where it is, and the
// store is not open this run.
class CustomPersistentStoreCoordinator : public std::enable_shared_from_this<CustomPersistentStoreCoordinator> {
public:
    static constexpr const char* kStoreFileName = "Briarton.sqlite";
    // "<file>-kept": a store has been kept in the file, so finding it empty is damage, not a new
    // store. A file that is missing altogether starts anew.
    static std::filesystem::path keptMarkOf(const std::filesystem::path& file);

    // Opens or creates "Briarton.sqlite" in the folder, which is created (0700) when missing.
    CustomPersistentStoreCoordinator(const std::filesystem::path& folder, MainLoop& mainLoop, SecretStore& secrets);
    ~CustomPersistentStoreCoordinator();
    CustomPersistentStoreCoordinator(const CustomPersistentStoreCoordinator&) = delete;
    CustomPersistentStoreCoordinator& operator=(const CustomPersistentStoreCoordinator&) = delete;

    bool isOpen() const { return open_; }
    const std::filesystem::path& storeFile() const { return storeFile_; }
    // Where an unreadable file found at opening was moved to.
    const std::optional<std::filesystem::path>& movedAsideFile() const { return movedAside_; }
    // The file found unreadable was read whole with its log, and the store goes on from what they
    // held; the files as found are at movedAsideFile().
    bool recovered() const { return recovered_; }
    // What came over from the moved file into the new store; nothing when no file was moved, or
    // when the store was recovered whole.
    const std::optional<StoreCarryOver>& carriedOver() const { return carriedOver_; }
    std::uint64_t serial() const { return serial_; }
    MainLoop& mainLoop() const { return mainLoop_; }
    SecretStore& secretStore() const { return secrets_; }

    // A new context for the calling thread, with its own connection to the file.
    std::shared_ptr<CustomManagedObjectContext> newContext();

    // Held by a save from its BEGIN to the end of its announcement, so that saves commit one at a
    // time and every context hears of them in the order they committed.
    std::mutex& saveMutex() { return saveMutex_; }

    // Saves hand their secrets to the secret store after releasing the save mutex, which a slow
    // secret store must not hold up; turns keep them in the order the saves committed, so the
    // last save's secret is the one kept. A save takes its turn with the save mutex held, then
    // runs its secret work in that turn.
    std::uint64_t takeSecretTurn();
    void inSecretTurn(std::uint64_t turn, const std::function<void()>& work);

    // Tells every live context but the sender about a save. Called with the save mutex held.
    void contextDidSave(const CustomManagedObjectContext& sender, const std::shared_ptr<const ChangeSet>& changes);

    // Closes every context's connection. Nothing may use the store from another thread meanwhile.
    void close();
    bool isClosed() const;

private:
    friend class CustomManagedObjectContext;

    StoreSchema::Outcome openStoreFile(std::string* error);
    // The store goes on from the pair read whole, or else a new store starts with what could be
    // read of the pair carried over.
    void replaceUnreadableFile();
    // Marks the file as one a store is kept in, once it is.
    void markKept() const;
    std::optional<std::filesystem::path> moveAside();
    SqliteDatabase connect(std::string* error) const;
    // Context destruction and close() both go through the registry lock.
    std::mutex& registryMutex() const { return registryMutex_; }

    const std::uint64_t serial_;
    std::filesystem::path storeFile_;
    MainLoop& mainLoop_;
    SecretStore& secrets_;
    bool open_ = false;
    bool recovered_ = false;
    std::optional<std::filesystem::path> movedAside_;
    std::optional<StoreCarryOver> carriedOver_;
    std::mutex saveMutex_;
    std::mutex secretTurnMutex_;
    std::condition_variable secretTurnEnded_;
    std::uint64_t nextSecretTurn_ = 0;     // with the save mutex held
    std::uint64_t currentSecretTurn_ = 0;  // with secretTurnMutex_ held
    mutable std::mutex registryMutex_;
    bool closed_ = false;
    std::vector<std::weak_ptr<CustomManagedObjectContext>> contexts_;
};

}  // namespace briarton
