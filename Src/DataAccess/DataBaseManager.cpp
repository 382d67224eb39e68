#include "DataAccess/DataBaseManager.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <vector>

#include "DataAccess/CustomManagedObjectContext.h"
#include "DataAccess/CustomPersistentStoreCoordinator.h"

namespace briarton {

namespace {

std::mutex sharedMutex;
std::shared_ptr<CustomPersistentStoreCoordinator> sharedCoordinator;

std::shared_ptr<CustomPersistentStoreCoordinator> currentCoordinator() {
    std::lock_guard lock(sharedMutex);
    return sharedCoordinator;
}

// The thread's contexts by store ("RCSMODEL_CURRENT_THREAD_MOC"); they die with the thread.
using ThreadContexts = std::vector<std::pair<std::uint64_t, std::shared_ptr<CustomManagedObjectContext>>>;
thread_local ThreadContexts threadContexts;

}  // namespace

DataBaseManager::DataBaseManager(const std::filesystem::path& folder, MainLoop& mainLoop, SecretStore& secrets) {
    std::lock_guard lock(sharedMutex);
    if (sharedCoordinator) {
        throw std::logic_error("a store is already open");
    }
    coordinator_ = std::make_shared<CustomPersistentStoreCoordinator>(folder, mainLoop, secrets);
    sharedCoordinator = coordinator_;
}

DataBaseManager::~DataBaseManager() {
    {
        std::lock_guard lock(sharedMutex);
        sharedCoordinator.reset();
    }
    coordinator_->close();
    releaseCurrentThreadManagedObjectContext();
}

bool DataBaseManager::isOpen() const { return coordinator_->isOpen(); }

const std::filesystem::path& DataBaseManager::storeFile() const { return coordinator_->storeFile(); }

const std::optional<std::filesystem::path>& DataBaseManager::movedAsideFile() const {
    return coordinator_->movedAsideFile();
}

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

void DataBaseManager::releaseCurrentThreadManagedObjectContext() {
    auto coordinator = currentCoordinator();
    std::erase_if(threadContexts, [&](const auto& entry) {
        return entry.second->isStoreClosed() || (coordinator && entry.first == coordinator->serial());
    });
}

}  // namespace briarton
