#include "DataAccess/BaseAccessor.h"

#include <spdlog/spdlog.h>

#include "DataAccess/CustomManagedObjectContext.h"
#include "DataAccess/DataBaseManager.h"

namespace briarton {

namespace {

// Runs the call on the calling thread's context; a result that is nil or false is logged as
// "<operation> error :<reason>" and the reason is handed to the caller.
template <class Result, class Call>
Result onContext(const char* operation, std::string* error, Call call) {
    std::string reason = "no store is open";
    Result result{};
    if (auto current = DataBaseManager::currentThreadManagerObjectContext()) {
        result = call(*current, &reason);
    }
    if (!result) {
        SPDLOG_ERROR("{} error :{}", operation, reason);
        if (error) {
            *error = reason;
        }
    }
    return result;
}

bool change(const std::shared_ptr<ManagedObject>& object, const char* operation,
            bool (CustomManagedObjectContext::*change)(const std::shared_ptr<ManagedObject>&, std::string*)) {
    if (!object) {
        SPDLOG_WARN("{}:object is nil", operation);
        return false;
    }
    return onContext<bool>(operation, nullptr, [&](CustomManagedObjectContext& context, std::string* reason) {
        return (context.*change)(object, reason);
    });
}

}  // namespace

std::optional<BaseAccessor::Objects> BaseAccessor::executeFetchRequest(const FetchRequest& request,
                                                                       std::string* error) {
    return onContext<std::optional<Objects>>("executeFetchRequestOnCurrentThread", error,
                                             [&](CustomManagedObjectContext& context, std::string* reason) {
                                                 return context.executeFetchRequest(request, reason);
                                             });
}

std::optional<std::size_t> BaseAccessor::countForFetchRequest(const FetchRequest& request, std::string* error) {
    return onContext<std::optional<std::size_t>>("countForFetchRequestOnCurrentThread", error,
                                                 [&](CustomManagedObjectContext& context, std::string* reason) {
                                                     return context.countForFetchRequest(request, reason);
                                                 });
}

std::shared_ptr<ManagedObject> BaseAccessor::objectWithID(const ManagedObjectID& id) {
    if (id.isNull()) {
        SPDLOG_WARN("objectWithIDOnCurrentThread:objectID is nil");
        return nullptr;
    }
    return onContext<std::shared_ptr<ManagedObject>>("objectWithIDOnCurrentThread existingObjectWithID", nullptr,
                                                     [&](CustomManagedObjectContext& context, std::string* reason) {
                                                         return context.existingObjectWithID(id, reason);
                                                     });
}

bool BaseAccessor::insertObject(const std::shared_ptr<ManagedObject>& object) {
    return change(object, "insertObjectOnCurrentThread", &CustomManagedObjectContext::insertObject);
}

bool BaseAccessor::deleteObject(const std::shared_ptr<ManagedObject>& object) {
    return change(object, "deleteObjectOnCurrentThread", &CustomManagedObjectContext::deleteObject);
}

bool BaseAccessor::save(std::string* error) {
    return onContext<bool>("saveOnCurrentThread", error, [](CustomManagedObjectContext& context, std::string* reason) {
        if (!context.hasChanges()) {
            SPDLOG_DEBUG("saveOnCurrentThread 上下文没变化，不需要保存");
            return true;
        }
        return context.save(reason);
    });
}

void BaseAccessor::mergeChangesManagerObjectsOnCurrentThread() {
    if (auto current = DataBaseManager::currentThreadManagerObjectContext()) {
        current->mergeChangesManagerObjects();
    }
}

}  // namespace briarton
