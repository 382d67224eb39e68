#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "DataAccess/ChangeSet.h"
#include "DataAccess/ChangeWriter.h"
#include "DataAccess/FetchRequest.h"
#include "DataAccess/ManagedObject.h"
#include "DataAccess/SqliteDatabase.h"

namespace briarton {

class CustomPersistentStoreCoordinator;

// The store as one thread sees it: its own connection, one object per row for as long as someone
// holds it, and the changes not yet saved. Used only on the thread that created it, except for
// the list of objects that other threads updated, which has its own lock.
//
// Fetches see the unsaved changes: inserted records that match, updated records by their current
// values, and no record marked deleted. A save writes every change in one transaction; an update
// writes only the attributes this context changed, so it cannot undo another thread's change. A
// failed save rolls back and keeps every change pending for the next one.
class CustomManagedObjectContext : public std::enable_shared_from_this<CustomManagedObjectContext> {
public:
    using Objects = std::vector<std::shared_ptr<ManagedObject>>;

    CustomManagedObjectContext(std::shared_ptr<CustomPersistentStoreCoordinator> coordinator, SqliteDatabase db,
                               bool isMainThreadContext);
    ~CustomManagedObjectContext();
    CustomManagedObjectContext(const CustomManagedObjectContext&) = delete;
    CustomManagedObjectContext& operator=(const CustomManagedObjectContext&) = delete;

    bool isMainThreadContext() const { return isMainThreadContext_; }

    // nullopt with *error when the store cannot be read.
    std::optional<Objects> executeFetchRequest(const FetchRequest& request, std::string* error);
    std::optional<std::size_t> countForFetchRequest(const FetchRequest& request, std::string* error);
    // The registered object or the stored row; nullptr with *error when there is none.
    std::shared_ptr<ManagedObject> existingObjectWithID(const ManagedObjectID& id, std::string* error);

    // Refused (false, *error) for an object that is already in a context or was deleted.
    [[nodiscard]] bool insertObject(const std::shared_ptr<ManagedObject>& object, std::string* error);
    // Refused for an object of another context or of none.
    [[nodiscard]] bool deleteObject(const std::shared_ptr<ManagedObject>& object, std::string* error);

    bool hasChanges() const;
    // Writes every pending change in one transaction. False with *error when nothing was written.
    [[nodiscard]] bool save(std::string* error);
    // Opens the transaction of the next save now, under the store's save lock: the fetches until
    // then read what that save will change, with no other save in between, and take no lock of the
    // file each. False (with *error) when it could not be opened: fetches and save go on as usual.
    [[nodiscard]] bool beginSave(std::string* error);
    // Ends what beginSave opened when no save has ended it (nothing to save, or given up); it wrote
    // nothing.
    void endSave();

    // Reloads an object from its row, keeping this context's unsaved changes on top; an object whose
    // row is gone becomes deleted.
    void refreshObject(ManagedObject& object);

    // Another context saved (runs on the saving thread): the main context takes the whole save later
    // on the main thread; any other context notes the updated objects for its next refresh.
    void mergeContextChangesForNotification(const std::shared_ptr<const ChangeSet>& changes);
    // On the main thread: refreshes the updated objects held here and drops the deleted ones.
    void mergeChangesFromContextDidSaveNotificationOnMain(const ChangeSet& changes);
    // On this context's thread: refreshes the held objects that other threads updated since the
    // last call.
    void mergeChangesManagerObjects();

    // Ends the connection; the context then fails every operation. See the coordinator's close().
    void close();
    bool isStoreClosed() const;

private:
    friend class ManagedObject;

    void objectDidChange(ManagedObject& object);
    Value loadSecret(const ManagedObject& object, std::size_t index);
    // With unsaved changes of the entity, the number of its stored rows that a fetch leaves out for
    // being updated or deleted here; nullopt without any.
    std::optional<std::size_t> pendingRowsOf(const EntityDescription& entity) const;
    std::shared_ptr<ManagedObject> registeredObject(const ManagedObjectID& id) const;
    std::shared_ptr<ManagedObject> materialize(const EntityDescription& entity, SqliteStatement& row);
    void markGone(ManagedObject& object);
    void dropExpiredRegistrations();

    std::shared_ptr<const ChangeSet> applySave(const ChangeWriter::Outcome& outcome);
    void detachAll();

    const std::shared_ptr<CustomPersistentStoreCoordinator> coordinator_;
    const bool isMainThreadContext_;
    SqliteDatabase db_;
    ChangeWriter writer_;
    std::unordered_map<ManagedObjectID, std::weak_ptr<ManagedObject>> registered_;
    std::size_t purgeAt_ = 256;
    Objects inserted_;
    Objects updated_;
    Objects deleted_;
    std::uint64_t nextInsertSerial_ = 1;
    std::unique_lock<std::mutex> openSave_;  // the save lock, while beginSave's transaction is open

    std::mutex updateObjectsMutex_;
    std::vector<ManagedObjectID> updateObjectsForOtherContext_;
};

}  // namespace briarton
