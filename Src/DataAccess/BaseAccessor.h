#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataAccess/FetchRequest.h"
#include "DataAccess/ManagedObject.h"
#include "DataAccess/ManagedObjectID.h"

namespace briarton {

class CustomManagedObjectContext;

// The generic store operations that every entity accessor uses, each on the calling thread's
// context of the open store (DataBaseManager). They log their failures and return nil or false;
// with no store open every operation fails that way.
class BaseAccessor {
public:
    using Objects = std::vector<std::shared_ptr<ManagedObject>>;

    // A new record in no context: the caller fills it and inserts it, or drops it.
    template <class Entity>
    static std::shared_ptr<Entity> newManagerObject() {
        return std::make_shared<Entity>();
    }

    // The matching records, seeing this thread's unsaved changes; nullopt when the fetch failed.
    static std::optional<Objects> executeFetchRequest(const FetchRequest& request, std::string* error = nullptr);
    template <class Entity>
    static std::optional<std::vector<std::shared_ptr<Entity>>> executeFetchRequest(const FetchRequest& request,
                                                                                   std::string* error = nullptr);

    static std::optional<std::size_t> countForFetchRequest(const FetchRequest& request, std::string* error = nullptr);
    // The record with that identifier, as this thread's context has it; nullptr when there is none.
    static std::shared_ptr<ManagedObject> objectWithID(const ManagedObjectID& id);

    [[nodiscard]] static bool insertObject(const std::shared_ptr<ManagedObject>& object);
    [[nodiscard]] static bool deleteObject(const std::shared_ptr<ManagedObject>& object);

    // Writes every change of this thread's context in one transaction. True when they were written
    // or there were none; false (and *error) when nothing was written: the changes stay pending.
    [[nodiscard]] static bool save(std::string* error = nullptr);

    // For its life, the fetches of this thread's context until its next save are read in that save's
    // transaction (CustomManagedObjectContext::beginSave): a read-then-write such as a login reply's
    // takes the file's locks once instead of once per fetch. Without a store, or when the
    // transaction cannot be opened, fetches and save go on as usual.
    class SaveTransaction {
    public:
        SaveTransaction();
        ~SaveTransaction();
        SaveTransaction(const SaveTransaction&) = delete;
        SaveTransaction& operator=(const SaveTransaction&) = delete;

    private:
        std::shared_ptr<CustomManagedObjectContext> context_;
    };

    // Refreshes the records this thread holds that other threads saved as updated since the last
    // call. Every operation of the business layer calls it first on its worker thread.
    static void mergeChangesManagerObjectsOnCurrentThread();

    // The same records as this thread's context has them (they may come from another thread's),
    // looked up by identifier, in order. One it cannot find (deleted, or never saved) is left out
    // with a log line.
    static Objects objectsOnCurrentThreadForObjects(const Objects& objects);

    // The operations above on the main thread's context, also when called on another thread: the
    // caller then waits for the main thread (DataBaseManager::performOnMainThread), and once
    // shutdown has begun they fail as refused. The records they give belong to the main thread's
    // context: read them there, or look them up with objectsOnCurrentThreadForObjects.
    template <class Entity>
    static std::shared_ptr<Entity> newManagerObjectOnMainThread() {
        return newManagerObject<Entity>();  // in no context until inserted, as everywhere
    }
    static std::shared_ptr<ManagedObject> objectWithIDOnMainThread(const ManagedObjectID& id);
    static std::optional<Objects> executeFetchRequestOnMainThread(const FetchRequest& request,
                                                                  std::string* error = nullptr);
    static std::optional<std::size_t> countForFetchRequestOnMainThread(const FetchRequest& request,
                                                                       std::string* error = nullptr);
    [[nodiscard]] static bool insertObjectOnMainThread(const std::shared_ptr<ManagedObject>& object);
    [[nodiscard]] static bool deleteObjectOnMainThread(const std::shared_ptr<ManagedObject>& object);
    [[nodiscard]] static bool saveOnMainThread(std::string* error = nullptr);
};

template <class Entity>
std::optional<std::vector<std::shared_ptr<Entity>>> BaseAccessor::executeFetchRequest(const FetchRequest& request,
                                                                                      std::string* error) {
    auto objects = executeFetchRequest(request, error);
    if (!objects) {
        return std::nullopt;
    }
    std::vector<std::shared_ptr<Entity>> typed;
    typed.reserve(objects->size());
    for (auto& object : *objects) {
        typed.push_back(std::static_pointer_cast<Entity>(std::move(object)));
    }
    return typed;
}

}  // namespace briarton
