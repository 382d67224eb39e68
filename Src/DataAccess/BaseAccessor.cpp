/*
 * Runs fetch, count, lookup, insert, delete and save on the managed object context that
 * DataBaseManager gives the calling thread. Each failure is logged and its reason handed back. The
 * OnMainThread forms pass the same calls through DataBaseManager::performOnMainThread and return a
 * fixed refusal value when that hand-over is refused. objectsOnCurrentThreadForObjects maps
 * objects from another context into the current one. SaveTransaction opens a save's transaction on
 * the current context for its own lifetime.
 */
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
    // If the thread has no context, the call never runs, the result stays value-initialised
    // (false, empty optional or nullptr) and this reason is logged.
    std::string reason = "no store is open";
    Result result{};
    if (auto current = DataBaseManager::currentThreadManagerObjectContext()) {
        result = call(*current, &reason);
    }
    // An empty optional counts as a failure, but an optional holding an empty list does not, so a
    // fetch that finds no rows is not logged.
    if (!result) {
        SPDLOG_ERROR("{} error :{}", operation, reason);
        // The caller may pass no error pointer; the failure is still logged.
        if (error) {
            *error = reason;
        }
    }
    return result;
}

// Takes the context's member function as a pointer, so insert and delete share the same null check
// and logging.
bool change(const std::shared_ptr<ManagedObject>& object, const char* operation,
            bool (CustomManagedObjectContext::*change)(const std::shared_ptr<ManagedObject>&, std::string*)) {
    // A null object is refused before any context is used, with a warning rather than an error.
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
    // A null ID is refused here, before any context is looked up.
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

BaseAccessor::Objects BaseAccessor::objectsOnCurrentThreadForObjects(const Objects& objects) {
    Objects here;
    here.reserve(objects.size());
    const auto context = DataBaseManager::currentThreadManagerObjectContext();
    for (const auto& object : objects) {
        // Null entries are dropped without a log line.
        if (!object) {
            continue;
        }
        // The context is checked inside the loop, so an input with no non-null objects gives an
        // empty list with no log line, while any non-null object with no context gives an empty
        // list and drops every entry gathered so far.
        if (!context) {
            SPDLOG_ERROR("objectsOnCurrentThreadForObjects error :no store is open");
            return {};
        }
        std::string reason;
        // An object with a null ID, one not found, or one already deleted in this context is left
        // out with a warning, so the result can be shorter than the input, though still in its
        // order.
        auto found = object->objectID().isNull() ? nullptr : context->existingObjectWithID(object->objectID(), &reason);
        if (found && !found->isDeleted()) {
            here.push_back(std::move(found));
        } else {
            SPDLOG_WARN("objectsOnCurrentThreadForObjects:对象不存在：{}", object->objectID().description());
        }
    }
    return here;
}

namespace {

// Runs the current-thread operation on the main thread; `refused` is what the caller gets when the
// hand-over was refused.
template <class Result, class Call>
Result onMainThread(const char* operation, Result refused, std::string* error, Call call) {
    // If the hand-over is refused, the call never runs and the caller gets `refused`.
    Result result = refused;
    // Only a refusal is written here; a failure inside the call writes its own reason through the
    // same pointer.
    if (!DataBaseManager::performOnMainThread([&] { result = call(); }, operation) && error) {
        *error = "refused: the app is shutting down";
    }
    return result;
}

}  // namespace

std::shared_ptr<ManagedObject> BaseAccessor::objectWithIDOnMainThread(const ManagedObjectID& id) {
    return onMainThread<std::shared_ptr<ManagedObject>>("objectWithIDOnMainThread", nullptr, nullptr,
                                                        [&] { return objectWithID(id); });
}

std::optional<BaseAccessor::Objects> BaseAccessor::executeFetchRequestOnMainThread(const FetchRequest& request,
                                                                                   std::string* error) {
    return onMainThread<std::optional<Objects>>("executeFetchRequestOnMainThread", std::nullopt, error,
                                                [&] { return executeFetchRequest(request, error); });
}

std::optional<std::size_t> BaseAccessor::countForFetchRequestOnMainThread(const FetchRequest& request,
                                                                         std::string* error) {
    return onMainThread<std::optional<std::size_t>>("countForFetchRequestOnMainThread", std::nullopt, error,
                                                    [&] { return countForFetchRequest(request, error); });
}

bool BaseAccessor::insertObjectOnMainThread(const std::shared_ptr<ManagedObject>& object) {
    return onMainThread("insertObjectOnMainThread", false, nullptr, [&] { return insertObject(object); });
}

bool BaseAccessor::deleteObjectOnMainThread(const std::shared_ptr<ManagedObject>& object) {
    return onMainThread("deleteObjectOnMainThread", false, nullptr, [&] { return deleteObject(object); });
}

bool BaseAccessor::saveOnMainThread(std::string* error) {
    return onMainThread("saveOnMainThread", false, error, [&] { return save(error); });
}

bool BaseAccessor::save(std::string* error) {
    // If the thread has no context, this gives false with "no store is open".
    return onContext<bool>("saveOnCurrentThread", error, [](CustomManagedObjectContext& context, std::string* reason) {
        // A context with no changes counts as saved without touching the store.
        if (!context.hasChanges()) {
            SPDLOG_DEBUG("saveOnCurrentThread 上下文没变化，不需要保存");
            return true;
        }
        return context.save(reason);
    });
}

void BaseAccessor::mergeChangesManagerObjectsOnCurrentThread() {
    // If the thread has no context, nothing happens and nothing is logged.
    if (auto current = DataBaseManager::currentThreadManagerObjectContext()) {
        current->mergeChangesManagerObjects();
    }
}

// If beginSave fails, context_ is cleared so that the destructor does not call endSave for a
// transaction that was never opened.
BaseAccessor::SaveTransaction::SaveTransaction() : context_(DataBaseManager::currentThreadManagerObjectContext()) {
    std::string reason;
    if (context_ && !context_->beginSave(&reason)) {
        SPDLOG_WARN("the save's transaction could not be opened early; the reads take their own: {}", reason);
        context_.reset();
    }
}

BaseAccessor::SaveTransaction::~SaveTransaction() {
    // endSave runs only when beginSave succeeded in the constructor.
    if (context_) {
        context_->endSave();
    }
}

}  // namespace briarton
