#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "DataAccess/StoreCarryOver.h"

namespace briarton {

class CustomManagedObjectContext;
class CustomPersistentStoreCoordinator;
class MainLoop;
class SecretStore;

// The local store of the app: the file "Briarton.sqlite" in the app's data folder and one context
// per thread, made on the thread's first use. The app makes one on the main thread at start-up and
// keeps it for the whole run; while it lives it is the store that BaseAccessor and the accessors
// reach from any thread.
//
// Destroy it only after every other thread has stopped using the store (the operation queue first):
// it closes the connections of every thread's context.
class DataBaseManager {
public:
    // The main loop carries the main context's merges of other threads' saves; the secret store
    // keeps what must not be written to the file. Both must outlive this object.
    DataBaseManager(const std::filesystem::path& folder, MainLoop& mainLoop, SecretStore& secrets);
    ~DataBaseManager();
    DataBaseManager(const DataBaseManager&) = delete;
    DataBaseManager& operator=(const DataBaseManager&) = delete;

    // False when the file could neither be opened nor replaced; every store operation then fails.
    bool isOpen() const;
    const std::filesystem::path& storeFile() const;
    // The app's data folder, which holds the store file.
    std::filesystem::path applicationDocumentsDirectory() const;
    const std::optional<std::filesystem::path>& movedAsideFile() const;
    // The unreadable file found at opening was read whole with its log: the store goes on from it,
    // and nothing was lost.
    bool recovered() const;
    // What came over from an unreadable file moved aside at opening; nothing when none was.
    const std::optional<StoreCarryOver>& carriedOver() const;

    // The calling thread's context of the store that is open now; nullptr when there is none.
    static std::shared_ptr<CustomManagedObjectContext> currentThreadManagerObjectContext();
    // Forgets the calling thread's context; the thread's next store access makes a new one.
    static void releaseCurrentThreadManagedObjectContext();
    // Forgets the main thread's context (on the main thread, by a hand-over from elsewhere); false,
    // with a log line, when it was refused (see performOnMainThread).
    [[nodiscard]] static bool releaseMainManagedObjectContext();

    // Runs the task on the main thread and returns when it has run: at once on the main thread,
    // otherwise handed over through the main loop while the caller waits. Refused (false, the task
    // not run, a log line naming the operation) with no store open or once shutdown has begun: a
    // worker waiting for the main thread while the main thread waits for the workers would never
    // wake.
    [[nodiscard]] static bool performOnMainThread(const std::function<void()>& task, const char* operation);
    // The main thread is about to wait for the workers: hand-overs waiting now that the main thread
    // has not started, and every later one, are refused until a new store opens.
    static void beginShutdown();

private:
    std::shared_ptr<CustomPersistentStoreCoordinator> coordinator_;
};

}  // namespace briarton
