#include "DataAccess/BaseAccessor.h"

#include <spdlog/spdlog.h>

#include "DataAccess/CustomManagedObjectContext.h"
#include "DataAccess/DataBaseManager.h"

namespace briarton {

namespace {

constexpr const char* kNoStore = "no store is open";

std::shared_ptr<CustomManagedObjectContext> context(std::string* error) {
    auto context = DataBaseManager::currentThreadManagerObjectContext();
    if (!context && error) {
        *error = kNoStore;
    }
    return context;
}

}  // namespace

std::optional<BaseAccessor::Objects> BaseAccessor::executeFetchRequest(const FetchRequest& request,
                                                                       std::string* error) {
    std::string reason;
    std::optional<Objects> objects;
    if (auto current = context(&reason)) {
        objects = current->executeFetchRequest(request, &reason);
    }
    if (!objects) {
        SPDLOG_ERROR("executeFetchRequestOnCurrentThread error :{}", reason);
        if (error) {
            *error = reason;
        }
    }
    return objects;
}

std::optional<std::size_t> BaseAccessor::countForFetchRequest(const FetchRequest& request, std::string* error) {
    std::string reason;
    std::optional<std::size_t> count;
    if (auto current = context(&reason)) {
        count = current->countForFetchRequest(request, &reason);
    }
    if (!count) {
        SPDLOG_ERROR("countForFetchRequestOnCurrentThread error :{}", reason);
        if (error) {
            *error = reason;
        }
    }
    return count;
}

std::shared_ptr<ManagedObject> BaseAccessor::objectWithID(const ManagedObjectID& id) {
    if (id.isNull()) {
        SPDLOG_WARN("objectWithIDOnCurrentThread:objectID is nil");
        return nullptr;
    }
    std::string reason;
    auto current = context(&reason);
    auto object = current ? current->existingObjectWithID(id, &reason) : nullptr;
    if (!object) {
        SPDLOG_ERROR("objectWithIDOnCurrentThread existingObjectWithID error:{}", reason);
    }
    return object;
}

bool BaseAccessor::insertObject(const std::shared_ptr<ManagedObject>& object) {
    if (!object) {
        SPDLOG_WARN("insertObjectOnCurrentThread:object is nil");
        return false;
    }
    std::string reason;
    auto current = context(&reason);
    if (!current || !current->insertObject(object, &reason)) {
        SPDLOG_ERROR("insertObjectOnCurrentThread error :{}", reason);
        return false;
    }
    return true;
}

bool BaseAccessor::deleteObject(const std::shared_ptr<ManagedObject>& object) {
    if (!object) {
        SPDLOG_WARN("deleteObjectOnCurrentThread:object is nil");
        return false;
    }
    std::string reason;
    auto current = context(&reason);
    if (!current || !current->deleteObject(object, &reason)) {
        SPDLOG_ERROR("deleteObjectOnCurrentThread error :{}", reason);
        return false;
    }
    return true;
}

bool BaseAccessor::save(std::string* error) {
    std::string reason;
    auto current = context(&reason);
    if (current && !current->hasChanges()) {
        SPDLOG_DEBUG("saveOnCurrentThread 上下文没变化，不需要保存");
        return true;
    }
    if (!current || !current->save(&reason)) {
        SPDLOG_ERROR("saveOnCurrentThread error :{}", reason);
        if (error) {
            *error = reason;
        }
        return false;
    }
    return true;
}

void BaseAccessor::mergeChangesManagerObjectsOnCurrentThread() {
    if (auto current = DataBaseManager::currentThreadManagerObjectContext()) {
        current->mergeChangesManagerObjects();
    }
}

}  // namespace briarton
