/*
 * Publishes one coordinator for the whole process, gives each thread its own context of it, and
 * runs tasks on the main thread through its main loop. The constructor publishes the coordinator
 * under sharedMutex and the destructor withdraws it, so readers that copy it through
 * currentCoordinator keep that store alive while they use it. Contexts are cached per thread and
 * keyed by the coordinator's serial, so a later store never reuses an earlier store's context. All
 * hand-overs share one mutex and one condition variable, and beginShutdown sets a flag that
 * refuses new hand-overs and wakes callers whose task has not started.
 */
#include "DataAccess/DataBaseManager.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "DataAccess/CustomManagedObjectContext.h"
#include "DataAccess/CustomPersistentStoreCoordinator.h"
#include "Foundation/MainLoop.h"

#include <spdlog/spdlog.h>

namespace briarton {

namespace {

std::mutex sharedMutex;
// Set only by the constructor and reset only by the destructor; while it is set, a second
// constructor throws.
std::shared_ptr<CustomPersistentStoreCoordinator> sharedCoordinator;

// Returns a copy taken under the lock, so the caller's store cannot be freed while the caller uses
// it.
std::shared_ptr<CustomPersistentStoreCoordinator> currentCoordinator() {
    std::lock_guard lock(sharedMutex);
    return sharedCoordinator;
}

// The thread's contexts by store ("RCSMODEL_CURRENT_THREAD_MOC"); they die with the thread.
using ThreadContexts = std::vector<std::pair<std::uint64_t, std::shared_ptr<CustomManagedObjectContext>>>;
// A thread can hold entries from earlier stores until they are pruned, so lookups compare serials
// rather than taking the first entry.
thread_local ThreadContexts threadContexts;

// The hand-overs to the main thread: one lock and one wake-up for all of them.
std::mutex handOverMutex;
// Notified both when a task ends and when shutdown begins, so a waiting caller rechecks both
// conditions on every wake-up.
std::condition_variable handOverDone;
bool shutdownBegun = false;

// Shared by the waiting caller and the posted lambda, so the lambda can still read abandoned after
// the caller has returned.
struct HandOver {
    bool started = false;    // the main thread took it: the caller waits for it to end
    bool done = false;
    bool abandoned = false;  // the caller left: the main thread must not run it
};

}  // namespace

// The check and the publishing happen under one lock, so two constructors cannot both publish.
// Clearing shutdownBegun lets hand-overs run again after an earlier store's shutdown.
DataBaseManager::DataBaseManager(const std::filesystem::path& folder, MainLoop& mainLoop, SecretStore& secrets) {
    std::lock_guard lock(sharedMutex);
    if (sharedCoordinator) {
        throw std::logic_error("a store is already open");
    }
    coordinator_ = std::make_shared<CustomPersistentStoreCoordinator>(folder, mainLoop, secrets);
    sharedCoordinator = coordinator_;
    std::lock_guard handOvers(handOverMutex);
    shutdownBegun = false;
}

// Refuses hand-overs first, so that no worker waits on the main thread. It unpublishes next, so
// that currentThreadManagerObjectContext returns nullptr on every thread, and only then closes the
// connections.
DataBaseManager::~DataBaseManager() {
    beginShutdown();
    {
        std::lock_guard lock(sharedMutex);
        sharedCoordinator.reset();
    }
    coordinator_->close();
    // With nothing published, this drops only the entries whose store reports closed.
    releaseCurrentThreadManagedObjectContext();
}

bool DataBaseManager::isOpen() const { return coordinator_->isOpen(); }

const std::filesystem::path& DataBaseManager::storeFile() const { return coordinator_->storeFile(); }

std::filesystem::path DataBaseManager::applicationDocumentsDirectory() const { return storeFile().parent_path(); }

const std::optional<std::filesystem::path>& DataBaseManager::movedAsideFile() const {
    return coordinator_->movedAsideFile();
}

bool DataBaseManager::recovered() const { return coordinator_->recovered(); }

const std::optional<StoreCarryOver>& DataBaseManager::carriedOver() const { return coordinator_->carriedOver(); }

// Example: with store serial 2 open and entries (1, a) and (2, b), this returns b. With no entry
// for serial 2, it drops closed entries, then makes and records a new context.
std::shared_ptr<CustomManagedObjectContext> DataBaseManager::currentThreadManagerObjectContext() {
    auto coordinator = currentCoordinator();
    if (!coordinator) {
        return nullptr;
    }
    for (const auto& [serial, context] : threadContexts) {
        if (serial == coordinator->serial()) {
            return context;
        }
    }
    // Contexts of stores closed since are of no further use.
    std::erase_if(threadContexts, [](const auto& entry) { return entry.second->isStoreClosed(); });
    auto context = coordinator->newContext();
    threadContexts.emplace_back(coordinator->serial(), context);
    return context;
}

bool DataBaseManager::performOnMainThread(const std::function<void()>& task, const char* operation) {
    const auto coordinator = currentCoordinator();
    if (!coordinator) {
        SPDLOG_ERROR("{} error :no store is open", operation);
        return false;
    }
    MainLoop& mainLoop = coordinator->mainLoop();
    // Runs inline on the main thread, because posting and then waiting there would never wake.
    if (mainLoop.isMainThread()) {
        task();
        return true;
    }
    const auto handOver = std::make_shared<HandOver>();
    {
        std::unique_lock lock(handOverMutex);
        if (shutdownBegun) {
            SPDLOG_WARN("{} refused: the app is shutting down", operation);
            return false;
        }
    }
    // The task is the caller's and lives on its stack: the main thread runs it only while the caller
    // still waits, and the caller leaves only before it started or after it ended.
    mainLoop.post([handOver, &task] {
        {
            std::lock_guard lock(handOverMutex);
            if (handOver->abandoned) {
                return;
            }
            handOver->started = true;
        }
        // The task runs without handOverMutex, so beginShutdown and other hand-overs are not
        // blocked while it runs.
        task();
        std::lock_guard lock(handOverMutex);
        handOver->done = true;
        handOverDone.notify_all();
    });
    std::unique_lock lock(handOverMutex);
    // A started task is always waited for, even after shutdown, because it refers to the caller's
    // stack.
    handOverDone.wait(lock, [&] { return handOver->done || (shutdownBegun && !handOver->started); });
    if (!handOver->done) {
        // This is set under the same lock that the lambda checks, so the lambda either sees it and
        // skips the task, or has already set started, and then this line is not reached.
        handOver->abandoned = true;
        SPDLOG_WARN("{} refused: the app is shutting down", operation);
        return false;
    }
    return true;
}

void DataBaseManager::beginShutdown() {
    std::lock_guard lock(handOverMutex);
    shutdownBegun = true;
    handOverDone.notify_all();
}

bool DataBaseManager::releaseMainManagedObjectContext() {
    return performOnMainThread([] { releaseCurrentThreadManagedObjectContext(); }, "releaseMainManagedObjectContext");
}

// Drops entries of stores that report closed, and the open store's entry. With no store open, only
// the closed ones are dropped.
void DataBaseManager::releaseCurrentThreadManagedObjectContext() {
    auto coordinator = currentCoordinator();
    std::erase_if(threadContexts, [&](const auto& entry) {
        return entry.second->isStoreClosed() || (coordinator && entry.first == coordinator->serial());
    });
}

}  // namespace briarton
