/*
 * Keeps one thread's view of the store: one object per row it has read, found again through a map
 * of weak references, and three lists of pending inserts, updates and deletes. Fetches read rows
 * through the context's own connection and lay the pending changes over them in memory, so the
 * thread sees its unsaved work. save hands the lists to the ChangeWriter under the coordinator's
 * save mutex. It applies the outcome to the objects only once the commit has succeeded, and then
 * reports the ChangeSet to the coordinator. Other contexts' saves arrive through
 * mergeContextChangesForNotification and are applied by re-reading rows, at once on the main
 * thread or later through mergeChangesManagerObjects.
 */
#include "DataAccess/CustomManagedObjectContext.h"

#include <algorithm>

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include "DataAccess/CustomPersistentStoreCoordinator.h"
#include "DataAccess/ErrorText.h"
#include "DataAccess/SecretStore.h"
#include "Foundation/MainLoop.h"

namespace briarton {

namespace {

// Column 0 is the key and the attributes follow in entity.columns() order, the layout that
// materialize and refreshObject read.
std::string selectByKeySql(const EntityDescription& entity) {
    std::string sql = "SELECT \"pk\"";
    for (std::size_t column : entity.columns()) {
        sql += ", " + sqlName(entity.attribute(column).name);
    }
    return sql + " FROM " + sqlName(entity.name()) + " WHERE \"pk\" = ?";
}

// Compares by address, so only that very object leaves the list.
void removeObject(CustomManagedObjectContext::Objects& objects, const ManagedObject* object) {
    std::erase_if(objects, [object](const auto& held) { return held.get() == object; });
}

}  // namespace

// writer_ is handed db_, the connection now owned by this context, not the moved-from parameter.
CustomManagedObjectContext::CustomManagedObjectContext(std::shared_ptr<CustomPersistentStoreCoordinator> coordinator,
                                                       SqliteDatabase db, bool isMainThreadContext)
    : coordinator_(std::move(coordinator)),
      isMainThreadContext_(isMainThreadContext),
      db_(std::move(db)),
      writer_(db_, coordinator_->secretStore()) {}

// Detaching comes first so that objects outliving the context no longer point at it; the
// connection is then closed under the coordinator's registry mutex, as in close().
CustomManagedObjectContext::~CustomManagedObjectContext() {
    detachAll();
    std::lock_guard lock(coordinator_->registryMutex());
    db_.close();
}

void CustomManagedObjectContext::close() {
    std::lock_guard lock(coordinator_->registryMutex());
    // The cached insert statements are dropped before the connection that prepared them closes.
    writer_.forgetStatements();
    db_.close();
}

bool CustomManagedObjectContext::isStoreClosed() const { return coordinator_->isClosed(); }

void CustomManagedObjectContext::detachAll() {
    // Only registrations that still point at this context are cleared; an expired weak reference
    // is skipped.
    for (auto& [id, weak] : registered_) {
        if (auto object = weak.lock(); object && object->context_ == this) {
            object->context_ = nullptr;
        }
    }
    for (auto* list : {&inserted_, &updated_, &deleted_}) {
        for (auto& object : *list) {
            object->context_ = nullptr;
            object->pendingUpdate_ = false;
            // An unsaved insert becomes Detached again, which insertObject accepts, so it can go
            // into another context; deleted objects keep their state.
            if (object->state_ == ManagedObject::State::Inserted) {
                object->state_ = ManagedObject::State::Detached;
            }
        }
    }
}

// --- fetching ---------------------------------------------------------------------------------

std::shared_ptr<ManagedObject> CustomManagedObjectContext::registeredObject(const ManagedObjectID& id) const {
    auto found = registered_.find(id);
    // A registration whose object has been released gives nullptr, just as an unknown identifier
    // does.
    return found == registered_.end() ? nullptr : found->second.lock();
}

std::shared_ptr<ManagedObject> CustomManagedObjectContext::materialize(const EntityDescription& entity,
                                                                       SqliteStatement& row) {
    // Column 0 is the row's key; with the entity it names the record.
    const ManagedObjectID id(entity, row.columnInt64(0));
    if (auto existing = registeredObject(id)) {
        return existing;  // one object per row: a fetch never overwrites what this context holds
    }
    auto object = entity.makeObject();
    object->context_ = this;
    object->state_ = ManagedObject::State::Registered;
    object->key_ = id.key();
    int column = 1;
    for (std::size_t attribute : entity.columns()) {
        // The attribute values follow from column 1, each read as its attribute's kind.
        object->values_[attribute] = row.column(column++, entity.attribute(attribute).kind);
    }
    // This is the identifier as stored; the record's secret keys are built from it until a save or
    // a refresh changes it.
    object->storedIdentifier_ = object->values_[entity.identifyingAttribute()];
    registered_[id] = object;
    return object;
}

void CustomManagedObjectContext::dropExpiredRegistrations() {
    // Expired entries are swept only when the map reaches purgeAt_. The threshold then becomes
    // twice what survived, and at least 256: 300 live entries put the next sweep at 600, while 10
    // put it at 256. That spreads the cost of a sweep over many fetches.
    if (registered_.size() < purgeAt_) {
        return;
    }
    std::erase_if(registered_, [](const auto& entry) { return entry.second.expired(); });
    purgeAt_ = std::max<std::size_t>(256, registered_.size() * 2);
}

std::optional<std::size_t> CustomManagedObjectContext::pendingRowsOf(const EntityDescription& entity) const {
    auto count = [&entity](const Objects& objects) {
        return static_cast<std::size_t>(std::count_if(
            objects.begin(), objects.end(), [&](const auto& object) { return &object->entity() == &entity; }));
    };
    // Updated and deleted rows may be read from disk and then dropped, so they count toward the
    // extra rows to read; inserted records have no row yet and are added afterwards. With 2
    // updated and 1 deleted of the entity this gives 3. nullopt means nothing of the entity is
    // pending and the fetch needs no overlay.
    const std::size_t leftOut = count(updated_) + count(deleted_);
    if (leftOut == 0 && count(inserted_) == 0) {
        return std::nullopt;
    }
    return leftOut;
}

std::optional<CustomManagedObjectContext::Objects> CustomManagedObjectContext::executeFetchRequest(
    const FetchRequest& request, std::string* error) {
    const EntityDescription& entity = request.entity();
    // Unsaved changes of the entity are merged in memory and the limit applies after the merge: the
    // statement reads as many more rows as it may have to leave out.
    const std::optional<std::size_t> leftOut = pendingRowsOf(entity);
    const bool overlay = leftOut.has_value();
    SqliteStatement* statement = db_.statement(request.selectSql(), error);
    if (!statement) {
        return std::nullopt;
    }
    StatementScope scope(*statement);
    // With no overlay the extra is 0, and the statement's own limit stands.
    if (!request.bind(*statement, leftOut.value_or(0))) {
        failWith(error, db_.lastError());
        return std::nullopt;
    }
    Objects results;
    int rc;
    while ((rc = statement->step()) == SQLITE_ROW) {
        auto object = materialize(entity, *statement);
        // A pending update is skipped here because its row holds the old values; the in-memory
        // object is judged below instead.
        if (overlay && (object->state_ == ManagedObject::State::Deleted || object->pendingUpdate_)) {
            continue;  // judged below by its values in memory, or left out as deleted
        }
        results.push_back(std::move(object));
    }
    if (rc != SQLITE_DONE) {
        failWith(error, db_.lastError());
        return std::nullopt;
    }
    if (overlay) {
        // Updated objects are added whether or not their row was read, so a record changed to
        // match the request appears, and one changed not to match drops out.
        for (const auto* list : {&updated_, &inserted_}) {
            for (const auto& object : *list) {
                if (&object->entity() == &entity && request.matches(*object)) {
                    results.push_back(object);
                }
            }
        }
        // The sort is stable, so records equal under the request's order keep their order: rows as
        // read, then updated objects, then inserted ones in insert order.
        std::stable_sort(results.begin(), results.end(),
                         [&request](const auto& a, const auto& b) { return request.comesBefore(*a, *b); });
        if (auto limit = request.fetchLimit(); limit && results.size() > *limit) {
            results.resize(*limit);
        }
    }
    // Materializing may have added registrations, so the map is checked for a sweep here.
    dropExpiredRegistrations();
    return results;
}

std::optional<std::size_t> CustomManagedObjectContext::countForFetchRequest(const FetchRequest& request,
                                                                            std::string* error) {
    // Counts by running the whole fetch, so pending changes and the limit count just as they do
    // for a fetch, and the matching rows are materialized.
    auto objects = executeFetchRequest(request, error);
    return objects ? std::optional<std::size_t>(objects->size()) : std::nullopt;
}

std::shared_ptr<ManagedObject> CustomManagedObjectContext::existingObjectWithID(const ManagedObjectID& id,
                                                                                std::string* error) {
    if (id.isNull()) {
        failWith(error, "no object identifier");
        return nullptr;
    }
    // An object already held is returned as it stands in memory, with this context's unsaved
    // changes, without a read.
    if (auto object = registeredObject(id)) {
        return object;
    }
    SqliteStatement* statement = db_.statement(selectByKeySql(*id.entity()), error);
    if (!statement) {
        return nullptr;
    }
    StatementScope scope(*statement);
    if (!statement->bind(1, id.key())) {
        failWith(error, db_.lastError());
        return nullptr;
    }
    const int rc = statement->step();
    if (rc == SQLITE_ROW) {
        return materialize(*id.entity(), *statement);
    }
    // No row (SQLITE_DONE) means the record does not exist; any other code is a read failure.
    failWith(error, rc == SQLITE_DONE ? id.description() + " does not exist" : db_.lastError());
    return nullptr;
}

// --- changes ----------------------------------------------------------------------------------

bool CustomManagedObjectContext::insertObject(const std::shared_ptr<ManagedObject>& object, std::string* error) {
    // Only a fresh object, Detached and in no context, can be inserted; one that was deleted or
    // belongs to any context is refused.
    if (object->context_ != nullptr || object->state_ != ManagedObject::State::Detached) {
        return failWith(error,
                        object->description() + (object->isDeleted() ? " was deleted" : " is already in a context"));
    }
    object->context_ = this;
    object->state_ = ManagedObject::State::Inserted;
    // The serial grows by one per insert in this context and records the order of the inserts.
    object->insertSerial_ = nextInsertSerial_++;
    inserted_.push_back(object);
    return true;
}

bool CustomManagedObjectContext::deleteObject(const std::shared_ptr<ManagedObject>& object, std::string* error) {
    // It must be this context's own object; one from another thread's context has to be looked up
    // here first (objectsOnCurrentThreadForObjects).
    if (object->context_ != this) {
        return failWith(error, object->description() + " does not belong to this thread's context");
    }
    switch (object->state_) {
    case ManagedObject::State::Inserted:
        // Never saved: it simply leaves the context.
        object->state_ = ManagedObject::State::Detached;
        object->context_ = nullptr;
        removeObject(inserted_, object.get());
        break;
    case ManagedObject::State::Registered:
        // The pending update is dropped, because the row is deleted and those changes are never
        // written.
        if (object->pendingUpdate_) {
            object->pendingUpdate_ = false;
            removeObject(updated_, object.get());
        }
        object->state_ = ManagedObject::State::Deleted;
        deleted_.push_back(object);
        break;
    // A record already deleted or gone is left as it is, and the call still succeeds.
    default:
        break;
    }
    return true;
}

void CustomManagedObjectContext::objectDidChange(ManagedObject& object) {
    // Only saved, registered records are queued, and each only once: an insert writes its latest
    // values anyway, and a deleted record's changes are not written.
    if (!object.pendingUpdate_ && object.state_ == ManagedObject::State::Registered) {
        object.pendingUpdate_ = true;
        updated_.push_back(object.shared_from_this());
    }
}

bool CustomManagedObjectContext::hasChanges() const {
    return !inserted_.empty() || !updated_.empty() || !deleted_.empty();
}

Value CustomManagedObjectContext::loadSecret(const ManagedObject& object, std::size_t index) {
    // The key is built from the identifier last saved, so a record renamed but not yet saved still
    // finds its secret under the old name. Without a string identifier there is no key, and the
    // value is nil.
    const auto* identifier = std::get_if<std::string>(&object.storedIdentifier_);
    if (!identifier) {
        return Value();
    }
    return toValue(
        coordinator_->secretStore().readSecret(ChangeWriter::secretKey(object.entity(), index, *identifier)));
}

// --- saving -----------------------------------------------------------------------------------

bool CustomManagedObjectContext::save(std::string* error) {
    // With nothing pending this returns true without touching the connection, even when the store
    // is closed.
    if (!hasChanges()) {
        return true;
    }
    if (!db_.isOpen()) {
        return failWith(error, "the store is not open");
    }
    // Read before the save lock: reading a secret that is about to move may wait on the secret store.
    const auto secrets = ChangeWriter::secretChanges(inserted_, updated_, deleted_);
    // A lock taken by beginSave is moved out so that this save ends it; otherwise the save mutex
    // is taken here, and saves in this process run one at a time.
    std::unique_lock saving = openSave_.owns_lock() ? std::move(openSave_) : std::unique_lock(coordinator_->saveMutex());
    ChangeWriter::Outcome outcome;
    if (!writer_.write(inserted_, updated_, deleted_, &outcome, error)) {
        return false;  // nothing was written; every change stays pending
    }
    // The objects change only after the commit has succeeded.
    auto changes = applySave(outcome);
    if (!changes->empty()) {
        // It is still called under the save lock, so contextDidSave is called in the order of the
        // commits.
        coordinator_->contextDidSave(*this, changes);
    }
    if (secrets.empty()) {
        return true;
    }
    // The turn is taken under the save lock, so secret turns follow the order of the commits; the
    // lock is then released so the next save's rows need not wait for the secret store.
    const std::uint64_t turn = coordinator_->takeSecretTurn();
    saving.unlock();
    coordinator_->inSecretTurn(turn, [&] { writer_.keepSecrets(secrets); });
    return true;
}

bool CustomManagedObjectContext::beginSave(std::string* error) {
    // A second call while a transaction is open does nothing.
    if (openSave_.owns_lock()) {
        return true;
    }
    if (!db_.isOpen()) {
        return failWith(error, "the store is not open");
    }
    // This is held until save or endSave, and meanwhile no other context of the coordinator can
    // save.
    std::unique_lock saving(coordinator_->saveMutex());
    if (!writer_.begin(error)) {
        return false;
    }
    // Kept only when the transaction opened; on failure the local lock releases the mutex on
    // return.
    openSave_ = std::move(saving);
    return true;
}

void CustomManagedObjectContext::endSave() {
    // After a save has taken the lock this is false and nothing happens; otherwise the read-only
    // transaction is rolled back before the mutex is released.
    if (openSave_.owns_lock()) {
        writer_.abandon();
        openSave_.unlock();
        // Leaves openSave_ with no mutex, so owns_lock stays false until the next beginSave.
        openSave_ = {};
    }
}

std::shared_ptr<const ChangeSet> CustomManagedObjectContext::applySave(const ChangeWriter::Outcome& outcome) {
    auto changes = std::make_shared<ChangeSet>();
    changes->inserted.reserve(outcome.insertedKeys.size());
    changes->updated.reserve(updated_.size());
    changes->deleted.reserve(deleted_.size());
    auto commit = [](ManagedObject& object) {
        // The identifier just written becomes the stored one, so later secret keys use it, and no
        // attribute counts as changed any more.
        object.storedIdentifier_ = object.values_[object.entity().identifyingAttribute()];
        std::fill(object.changed_.begin(), object.changed_.end(), false);
    };
    for (const auto& [object, key] : outcome.insertedKeys) {
        object->key_ = key;
        object->state_ = ManagedObject::State::Registered;
        commit(*object);
        // Registered only now, once key_ holds the row's key.
        registered_[object->objectID()] = object->shared_from_this();
        changes->inserted.push_back(object->objectID());
    }
    for (const auto& object : updated_) {
        object->pendingUpdate_ = false;
        // An update whose row vanished keeps its unsaved values but is marked Gone and left out of
        // the ChangeSet.
        if (std::find(outcome.vanished.begin(), outcome.vanished.end(), object.get()) != outcome.vanished.end()) {
            SPDLOG_WARN("{} was deleted by another thread; its changes were dropped", object->description());
            object->state_ = ManagedObject::State::Gone;
            registered_.erase(object->objectID());
            continue;
        }
        commit(*object);
        changes->updated.push_back(object->objectID());
    }
    for (const auto& object : deleted_) {
        object->state_ = ManagedObject::State::Gone;
        registered_.erase(object->objectID());
        changes->deleted.push_back(object->objectID());
    }
    // Every pending list is emptied, so hasChanges is false after a successful save.
    inserted_.clear();
    updated_.clear();
    deleted_.clear();
    return changes;
}

// --- other threads' saves ---------------------------------------------------------------------

void CustomManagedObjectContext::refreshObject(ManagedObject& object) {
    // A key of 0 or less marks a record never saved, which has no row to read.
    if (object.key_ <= 0 || object.state_ == ManagedObject::State::Gone) {
        return;
    }
    const EntityDescription& entity = object.entity();
    std::string error;
    SqliteStatement* statement = db_.statement(selectByKeySql(entity), &error);
    if (!statement) {
        SPDLOG_WARN("refreshing {} failed: {}", object.description(), error);
        return;
    }
    StatementScope scope(*statement);
    const int rc = statement->bind(1, object.key_) ? statement->step() : SQLITE_ERROR;
    if (rc == SQLITE_DONE) {
        // No row means another thread deleted it.
        markGone(object);
        return;
    }
    if (rc != SQLITE_ROW) {
        SPDLOG_WARN("refreshing {} failed: {}", object.description(), db_.lastError());
        return;
    }
    int column = 1;
    for (std::size_t attribute : entity.columns()) {
        Value stored = statement->column(column++, entity.attribute(attribute).kind);
        if (attribute == entity.identifyingAttribute()) {
            // The stored identifier is taken even when this context changed it, so secret lookups
            // follow the name on disk.
            object.storedIdentifier_ = stored;
        }
        // Attributes this context changed but has not saved keep their values; the others take the
        // stored ones.
        if (!object.changed_[attribute]) {
            object.values_[attribute] = std::move(stored);
        }
    }
    // Secrets not changed here are dropped from memory, since the save being merged may have moved
    // or replaced them in the secret store.
    for (std::size_t i = 0; entity.hasSecrets() && i < entity.attributes().size(); ++i) {
        if (entity.attribute(i).isSecret() && !object.changed_[i]) {
            object.secretLoaded_[i] = false;  // read again on next use
            object.values_[i] = Value();
        }
    }
}

void CustomManagedObjectContext::markGone(ManagedObject& object) {
    // Keeps the object alive while it is removed from the lists, which may hold its last owners.
    auto keep = object.shared_from_this();
    object.state_ = ManagedObject::State::Gone;
    // The registration is erased only when it is this very object, not another object with the
    // same identifier.
    if (auto found = registered_.find(object.objectID()); found != registered_.end() && found->second.lock() == keep) {
        registered_.erase(found);
    }
    if (object.pendingUpdate_) {
        object.pendingUpdate_ = false;
        removeObject(updated_, &object);
    }
    removeObject(deleted_, &object);
}

void CustomManagedObjectContext::mergeContextChangesForNotification(const std::shared_ptr<const ChangeSet>& changes) {
    MainLoop& mainLoop = coordinator_->mainLoop();
    // The main thread's context applies other contexts' saves on the main thread at once, posted
    // there when the save ran elsewhere; the weak reference makes the post do nothing if the
    // context is gone first.
    if (isMainThreadContext_ && !mainLoop.isMainThread()) {
        mainLoop.post([weak = weak_from_this(), changes] {
            if (auto self = weak.lock()) {
                self->mergeChangesFromContextDidSaveNotificationOnMain(*changes);
            }
        });
        return;
    }
    // Every other case records only the updated identifiers, which mergeChangesManagerObjects
    // applies later; deletions are not recorded on this path.
    std::lock_guard lock(updateObjectsMutex_);
    updateObjectsForOtherContext_.insert(updateObjectsForOtherContext_.end(), changes->updated.begin(),
                                         changes->updated.end());
}

void CustomManagedObjectContext::mergeChangesFromContextDidSaveNotificationOnMain(const ChangeSet& changes) {
    // Updated records are re-read and deleted ones marked Gone; records this context does not hold
    // are skipped.
    for (const auto& id : changes.updated) {
        if (auto object = registeredObject(id)) {
            refreshObject(*object);
        }
    }
    for (const auto& id : changes.deleted) {
        if (auto object = registeredObject(id)) {
            markGone(*object);
        }
    }
}

void CustomManagedObjectContext::mergeChangesManagerObjects() {
    std::vector<ManagedObjectID> recorded;
    {
        std::lock_guard lock(updateObjectsMutex_);
        // Swapped out under the lock so the rows are re-read without holding it; an identifier
        // recorded twice is refreshed twice.
        recorded.swap(updateObjectsForOtherContext_);
    }
    for (const auto& id : recorded) {
        if (auto object = registeredObject(id)) {
            refreshObject(*object);
        }
    }
}

}  // namespace briarton
