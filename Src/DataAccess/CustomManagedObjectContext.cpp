#include "DataAccess/CustomManagedObjectContext.h"

#include <algorithm>

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include "DataAccess/CustomPersistentStoreCoordinator.h"
#include "DataAccess/SecretStore.h"
#include "Foundation/MainLoop.h"

namespace briarton {

namespace {

std::string insertSql(const EntityDescription& entity) {
    std::string names;
    std::string places;
    for (std::size_t column : entity.columns()) {
        names += (names.empty() ? "" : ", ") + sqlName(entity.attribute(column).name);
        places += places.empty() ? "?" : ", ?";
    }
    return "INSERT INTO " + sqlName(entity.name()) + " (" + names + ") VALUES (" + places + ")";
}

std::string selectByKeySql(const EntityDescription& entity) {
    std::string sql = "SELECT \"pk\"";
    for (std::size_t column : entity.columns()) {
        sql += ", " + sqlName(entity.attribute(column).name);
    }
    return sql + " FROM " + sqlName(entity.name()) + " WHERE \"pk\" = ?";
}

std::string secretKey(const EntityDescription& entity, std::size_t attribute, const std::string& identifier) {
    return std::string(entity.name()) + "." + std::string(entity.attribute(attribute).name) + ":" + identifier;
}

void removeObject(CustomManagedObjectContext::Objects& objects, const ManagedObject* object) {
    std::erase_if(objects, [object](const auto& held) { return held.get() == object; });
}

bool fail(std::string* error, std::string message) {
    if (error) {
        *error = std::move(message);
    }
    return false;
}

}  // namespace

CustomManagedObjectContext::CustomManagedObjectContext(std::shared_ptr<CustomPersistentStoreCoordinator> coordinator,
                                                       SqliteDatabase db, bool isMainThreadContext)
    : coordinator_(std::move(coordinator)), isMainThreadContext_(isMainThreadContext), db_(std::move(db)) {}

CustomManagedObjectContext::~CustomManagedObjectContext() {
    detachAll();
    std::lock_guard lock(coordinator_->registryMutex());
    db_.close();
}

void CustomManagedObjectContext::close() {
    std::lock_guard lock(coordinator_->registryMutex());
    insertStatements_.clear();
    db_.close();
}

bool CustomManagedObjectContext::isStoreClosed() const { return coordinator_->isClosed(); }

void CustomManagedObjectContext::detachAll() {
    for (auto& [id, weak] : registered_) {
        if (auto object = weak.lock(); object && object->context_ == this) {
            object->context_ = nullptr;
        }
    }
    for (auto* list : {&inserted_, &updated_, &deleted_}) {
        for (auto& object : *list) {
            object->context_ = nullptr;
            object->pendingUpdate_ = false;
            if (object->state_ == ManagedObject::State::Inserted) {
                object->state_ = ManagedObject::State::Detached;
            }
        }
    }
}

// --- fetching ---------------------------------------------------------------------------------

std::shared_ptr<ManagedObject> CustomManagedObjectContext::registeredObject(const ManagedObjectID& id) const {
    auto found = registered_.find(id);
    return found == registered_.end() ? nullptr : found->second.lock();
}

std::shared_ptr<ManagedObject> CustomManagedObjectContext::materialize(const EntityDescription& entity,
                                                                       SqliteStatement& row) {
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
        object->values_[attribute] = row.column(column++, entity.attribute(attribute).kind);
    }
    object->storedIdentifier_ = object->values_[entity.identifyingAttribute()];
    registered_[id] = object;
    return object;
}

void CustomManagedObjectContext::dropExpiredRegistrations() {
    if (registered_.size() < purgeAt_) {
        return;
    }
    std::erase_if(registered_, [](const auto& entry) { return entry.second.expired(); });
    purgeAt_ = std::max<std::size_t>(256, registered_.size() * 2);
}

bool CustomManagedObjectContext::hasPendingChanges(const EntityDescription& entity) const {
    for (const auto* list : {&inserted_, &updated_, &deleted_}) {
        for (const auto& object : *list) {
            if (&object->entity() == &entity) {
                return true;
            }
        }
    }
    return false;
}

std::optional<CustomManagedObjectContext::Objects> CustomManagedObjectContext::executeFetchRequest(
    const FetchRequest& request, std::string* error) {
    const EntityDescription& entity = request.entity();
    // Unsaved changes of the entity are merged in memory, so the limit applies after the merge.
    const bool overlay = hasPendingChanges(entity);
    SqliteStatement* statement = db_.statement(request.selectSql(!overlay), error);
    if (!statement) {
        return std::nullopt;
    }
    StatementScope scope(*statement);
    if (!request.bind(*statement, !overlay)) {
        fail(error, db_.lastError());
        return std::nullopt;
    }
    Objects results;
    int rc;
    while ((rc = statement->step()) == SQLITE_ROW) {
        auto object = materialize(entity, *statement);
        if (overlay && (object->state_ == ManagedObject::State::Deleted || object->pendingUpdate_)) {
            continue;  // judged below by its values in memory, or left out as deleted
        }
        results.push_back(std::move(object));
    }
    if (rc != SQLITE_DONE) {
        fail(error, db_.lastError());
        return std::nullopt;
    }
    if (overlay) {
        for (const auto* list : {&updated_, &inserted_}) {
            for (const auto& object : *list) {
                if (&object->entity() == &entity && request.matches(*object)) {
                    results.push_back(object);
                }
            }
        }
        std::stable_sort(results.begin(), results.end(),
                         [&request](const auto& a, const auto& b) { return request.comesBefore(*a, *b); });
        if (auto limit = request.fetchLimit(); limit && results.size() > *limit) {
            results.resize(*limit);
        }
    }
    dropExpiredRegistrations();
    return results;
}

std::optional<std::size_t> CustomManagedObjectContext::countForFetchRequest(const FetchRequest& request,
                                                                            std::string* error) {
    auto objects = executeFetchRequest(request, error);
    return objects ? std::optional<std::size_t>(objects->size()) : std::nullopt;
}

std::shared_ptr<ManagedObject> CustomManagedObjectContext::existingObjectWithID(const ManagedObjectID& id,
                                                                                std::string* error) {
    if (id.isNull()) {
        fail(error, "no object identifier");
        return nullptr;
    }
    if (auto object = registeredObject(id)) {
        return object;
    }
    SqliteStatement* statement = db_.statement(selectByKeySql(*id.entity()), error);
    if (!statement) {
        return nullptr;
    }
    StatementScope scope(*statement);
    if (!statement->bind(1, id.key())) {
        fail(error, db_.lastError());
        return nullptr;
    }
    const int rc = statement->step();
    if (rc == SQLITE_ROW) {
        return materialize(*id.entity(), *statement);
    }
    fail(error, rc == SQLITE_DONE ? id.description() + " does not exist" : db_.lastError());
    return nullptr;
}

// --- changes ----------------------------------------------------------------------------------

bool CustomManagedObjectContext::insertObject(const std::shared_ptr<ManagedObject>& object, std::string* error) {
    if (object->context_ != nullptr || object->state_ != ManagedObject::State::Detached) {
        return fail(error, object->description() + (object->isDeleted() ? " was deleted" : " is already in a context"));
    }
    object->context_ = this;
    object->state_ = ManagedObject::State::Inserted;
    object->insertSerial_ = nextInsertSerial_++;
    inserted_.push_back(object);
    return true;
}

bool CustomManagedObjectContext::deleteObject(const std::shared_ptr<ManagedObject>& object, std::string* error) {
    if (object->context_ != this) {
        return fail(error, object->description() + " does not belong to this thread's context");
    }
    switch (object->state_) {
    case ManagedObject::State::Inserted:
        // Never saved: it simply leaves the context.
        object->state_ = ManagedObject::State::Detached;
        object->context_ = nullptr;
        removeObject(inserted_, object.get());
        break;
    case ManagedObject::State::Registered:
        if (object->pendingUpdate_) {
            object->pendingUpdate_ = false;
            removeObject(updated_, object.get());
        }
        object->state_ = ManagedObject::State::Deleted;
        deleted_.push_back(object);
        break;
    default:
        break;
    }
    return true;
}

void CustomManagedObjectContext::objectDidChange(ManagedObject& object) {
    if (!object.pendingUpdate_ && object.state_ == ManagedObject::State::Registered) {
        object.pendingUpdate_ = true;
        updated_.push_back(object.shared_from_this());
    }
}

bool CustomManagedObjectContext::hasChanges() const {
    return !inserted_.empty() || !updated_.empty() || !deleted_.empty();
}

Value CustomManagedObjectContext::loadSecret(const ManagedObject& object, std::size_t index) {
    const auto* identifier = std::get_if<std::string>(&object.storedIdentifier_);
    if (!identifier) {
        return Value();
    }
    return toValue(coordinator_->secretStore().readSecret(secretKey(object.entity(), index, *identifier)));
}

// --- saving -----------------------------------------------------------------------------------

bool CustomManagedObjectContext::save(std::string* error) {
    if (!hasChanges()) {
        return true;
    }
    if (!db_.isOpen()) {
        return fail(error, "the store is not open");
    }
    std::lock_guard saving(coordinator_->saveMutex());
    if (!db_.execute("BEGIN IMMEDIATE", error)) {
        return false;
    }
    std::vector<Inserted> inserted;
    std::vector<ManagedObject*> vanished;
    if (!writeInserts(&inserted, error) || !writeUpdates(&vanished, error) || !writeDeletes(error) ||
        !writeSecrets(inserted, error) || !db_.execute("COMMIT", error)) {
        std::string ignored;
        (void)db_.execute("ROLLBACK", &ignored);
        return false;  // nothing was written; every change stays pending
    }
    auto changes = applySave(inserted, vanished);
    if (!changes->empty()) {
        coordinator_->contextDidSave(*this, changes);
    }
    return true;
}

bool CustomManagedObjectContext::writeInserts(std::vector<Inserted>* inserted, std::string* error) {
    for (const auto& object : inserted_) {
        const EntityDescription& entity = object->entity();
        SqliteStatement*& statement = insertStatements_[&entity];
        if (!statement && !(statement = db_.statement(insertSql(entity), error))) {
            return false;
        }
        StatementScope scope(*statement);
        int index = 0;
        for (std::size_t column : entity.columns()) {
            if (!statement->bind(++index, object->values_[column])) {
                return fail(error, db_.lastError());
            }
        }
        if (statement->step() != SQLITE_DONE) {
            return fail(error, "inserting " + object->description() + ": " + db_.lastError());
        }
        inserted->push_back({object.get(), db_.lastInsertRowId()});
    }
    return true;
}

bool CustomManagedObjectContext::writeUpdates(std::vector<ManagedObject*>* vanished, std::string* error) {
    for (const auto& object : updated_) {
        const EntityDescription& entity = object->entity();
        std::string assignments;
        for (std::size_t column : entity.columns()) {
            if (object->changed_[column]) {
                assignments += (assignments.empty() ? "" : ", ") + sqlName(entity.attribute(column).name) + " = ?";
            }
        }
        if (assignments.empty()) {
            continue;  // only a secret changed
        }
        SqliteStatement* statement =
            db_.statement("UPDATE " + sqlName(entity.name()) + " SET " + assignments + " WHERE \"pk\" = ?", error);
        if (!statement) {
            return false;
        }
        StatementScope scope(*statement);
        int index = 0;
        bool bound = true;
        for (std::size_t column : entity.columns()) {
            if (object->changed_[column]) {
                bound = statement->bind(++index, object->values_[column]) && bound;
            }
        }
        if (!bound || !statement->bind(++index, object->key_)) {
            return fail(error, db_.lastError());
        }
        if (statement->step() != SQLITE_DONE) {
            return fail(error, "updating " + object->description() + ": " + db_.lastError());
        }
        if (db_.changes() == 0) {
            vanished->push_back(object.get());  // another thread deleted the row
        }
    }
    return true;
}

bool CustomManagedObjectContext::writeDeletes(std::string* error) {
    for (const auto& object : deleted_) {
        SqliteStatement* statement =
            db_.statement("DELETE FROM " + sqlName(object->entity().name()) + " WHERE \"pk\" = ?", error);
        if (!statement) {
            return false;
        }
        StatementScope scope(*statement);
        if (!statement->bind(1, object->key_) || statement->step() != SQLITE_DONE) {
            return fail(error, "deleting " + object->description() + ": " + db_.lastError());
        }
    }
    return true;
}

// Inside the save transaction, after the rows: a secret that cannot be kept fails the whole save.
bool CustomManagedObjectContext::writeSecrets(const std::vector<Inserted>& inserted, std::string* error) {
    SecretStore& secrets = coordinator_->secretStore();
    auto keep = [&](const ManagedObject& object, std::size_t index, const Value& identifier) {
        const auto* name = std::get_if<std::string>(&identifier);
        const auto* secret = std::get_if<std::string>(&object.valueAt(index));
        if (!name) {
            if (secret) {
                SPDLOG_WARN("{} has no {}; its {} is kept in memory only", object.description(),
                            object.entity().attribute(object.entity().identifyingAttribute()).name,
                            object.entity().attribute(index).name);
            }
            return true;
        }
        const std::string key = secretKey(object.entity(), index, *name);
        return secret ? secrets.writeSecret(key, *secret) : secrets.removeSecret(key);
    };
    auto forget = [&](const ManagedObject& object, std::size_t index, const Value& identifier) {
        const auto* name = std::get_if<std::string>(&identifier);
        return !name || secrets.removeSecret(secretKey(object.entity(), index, *name));
    };
    auto failed = [&](const ManagedObject& object, std::size_t index) {
        return fail(error, "the secret store did not keep the " + std::string(object.entity().attribute(index).name) +
                               " of " + object.description());
    };
    for (const auto& [object, key] : inserted) {
        const EntityDescription& entity = object->entity();
        for (std::size_t i = 0; entity.hasSecrets() && i < entity.attributes().size(); ++i) {
            if (entity.attribute(i).isSecret() && !isNil(object->values_[i]) &&
                !keep(*object, i, object->values_[entity.identifyingAttribute()])) {
                return failed(*object, i);
            }
        }
    }
    for (const auto& object : updated_) {
        const EntityDescription& entity = object->entity();
        const std::size_t id = entity.identifyingAttribute();
        const bool renamed = object->changed_[id] && object->storedIdentifier_ != object->values_[id];
        for (std::size_t i = 0; entity.hasSecrets() && i < entity.attributes().size(); ++i) {
            if (!entity.attribute(i).isSecret() || !(object->changed_[i] || renamed)) {
                continue;
            }
            if (!keep(*object, i, object->values_[id]) || (renamed && !forget(*object, i, object->storedIdentifier_))) {
                return failed(*object, i);
            }
        }
    }
    for (const auto& object : deleted_) {
        const EntityDescription& entity = object->entity();
        for (std::size_t i = 0; entity.hasSecrets() && i < entity.attributes().size(); ++i) {
            if (entity.attribute(i).isSecret() &&
                !forget(*object, i, object->storedIdentifier_)) {
                return failed(*object, i);
            }
        }
    }
    return true;
}

std::shared_ptr<const ChangeSet> CustomManagedObjectContext::applySave(const std::vector<Inserted>& inserted,
                                                                       const std::vector<ManagedObject*>& vanished) {
    auto changes = std::make_shared<ChangeSet>();
    auto commit = [](ManagedObject& object) {
        object.storedIdentifier_ = object.values_[object.entity().identifyingAttribute()];
        std::fill(object.changed_.begin(), object.changed_.end(), false);
    };
    for (const auto& [object, key] : inserted) {
        object->key_ = key;
        object->state_ = ManagedObject::State::Registered;
        commit(*object);
        registered_[object->objectID()] = object->shared_from_this();
        changes->inserted.push_back(object->objectID());
    }
    for (const auto& object : updated_) {
        object->pendingUpdate_ = false;
        if (std::find(vanished.begin(), vanished.end(), object.get()) != vanished.end()) {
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
    inserted_.clear();
    updated_.clear();
    deleted_.clear();
    return changes;
}

// --- other threads' saves ---------------------------------------------------------------------

void CustomManagedObjectContext::refreshObject(ManagedObject& object) {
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
            object.storedIdentifier_ = stored;
        }
        if (!object.changed_[attribute]) {
            object.values_[attribute] = std::move(stored);
        }
    }
    for (std::size_t i = 0; entity.hasSecrets() && i < entity.attributes().size(); ++i) {
        if (entity.attribute(i).isSecret() && !object.changed_[i]) {
            object.secretLoaded_[i] = false;  // read again on next use
            object.values_[i] = Value();
        }
    }
}

void CustomManagedObjectContext::markGone(ManagedObject& object) {
    auto keep = object.shared_from_this();
    object.state_ = ManagedObject::State::Gone;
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
    if (isMainThreadContext_ && !mainLoop.isMainThread()) {
        mainLoop.post([weak = weak_from_this(), changes] {
            if (auto self = weak.lock()) {
                self->mergeChangesFromContextDidSaveNotificationOnMain(*changes);
            }
        });
        return;
    }
    std::lock_guard lock(updateObjectsMutex_);
    updateObjectsForOtherContext_.insert(updateObjectsForOtherContext_.end(), changes->updated.begin(),
                                         changes->updated.end());
}

void CustomManagedObjectContext::mergeChangesFromContextDidSaveNotificationOnMain(const ChangeSet& changes) {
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
        recorded.swap(updateObjectsForOtherContext_);
    }
    for (const auto& id : recorded) {
        if (auto object = registeredObject(id)) {
            refreshObject(*object);
        }
    }
}

}  // namespace briarton
