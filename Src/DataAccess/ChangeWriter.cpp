/*
 * Turns a context's pending inserts, updates and deletes into SQL on one connection and commits
 * them in one transaction, then hands the secret attributes to the secret store apart from the
 * rows. write is the entry point: it picks the disk-sync level and reuses a transaction that
 * begin() opened, if there is one. When that transaction loses the write lock to another program,
 * write falls back to a fresh BEGIN IMMEDIATE. The Outcome it fills carries the new row keys and
 * the vanished updates for the caller to apply. secretChanges is computed before the save applies,
 * and keepSecrets runs after the commit.
 */
#include "DataAccess/ChangeWriter.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include "DataAccess/Entity/OpenDoorHistoryEntity.h"
#include "DataAccess/FetchRequest.h"
#include "DataAccess/ErrorText.h"
#include "DataAccess/SecretStore.h"

namespace briarton {

namespace {

// The statement covers every column of the entity in entity.columns() order, so the binds in
// writeInserts line up with it: columns a and b give INSERT INTO <name> (a, b) VALUES (?, ?), each
// name passed through sqlName.
std::string insertSql(const EntityDescription& entity) {
    std::string names;
    std::string places;
    for (std::size_t column : entity.columns()) {
        names += (names.empty() ? "" : ", ") + sqlName(entity.attribute(column).name);
        places += places.empty() ? "?" : ", ?";
    }
    return "INSERT INTO " + sqlName(entity.name()) + " (" + names + ") VALUES (" + places + ")";
}

// Door openings stay on this phone until their upload; everything else the store holds the server
// can send again.
bool holdsRecordsKeptOnlyHere(const ChangeWriter::Objects& objects) {
    // Entity descriptions are compared by address, so the test holds only while each entity has a
    // single description object.
    const EntityDescription& openings = OpenDoorHistoryEntity::entityDescription();
    for (const auto& object : objects) {
        if (&object->entity() == &openings) {
            return true;
        }
    }
    return false;
}

}  // namespace

// The entity name, the attribute name and the record's identifier, joined with "." and ":": entity
// A, attribute b and identifier c give "A.b:c".
std::string ChangeWriter::secretKey(const EntityDescription& entity, std::size_t attribute,
                                    const std::string& identifier) {
    return std::string(entity.name()) + "." + std::string(entity.attribute(attribute).name) + ":" + identifier;
}

// A plain BEGIN takes no lock until a statement needs one, so the reads made in it share one
// snapshot until the write.
bool ChangeWriter::begin(std::string* error) { return db_.executeKept("BEGIN", error); }

bool ChangeWriter::beginWriting(std::string* error) { return db_.executeKept("BEGIN IMMEDIATE", error); }

// With no transaction open it does nothing; a failing ROLLBACK is not reported.
void ChangeWriter::abandon() {
    std::string ignored;
    if (db_.inTransaction()) {
        (void)db_.executeKept("ROLLBACK", &ignored);
    }
}

bool ChangeWriter::write(const Objects& inserted, const Objects& updated, const Objects& deleted, Outcome* outcome,
                         std::string* error) {
    // SQLite takes the level only outside a transaction; the connection goes back to its own level
    // however the save ends. A transaction opened early has only read so far: it ends first.
    const bool mustSurvivePowerLoss = holdsRecordsKeptOnlyHere(inserted) || holdsRecordsKeptOnlyHere(updated);
    if (mustSurvivePowerLoss) {
        abandon();
    }
    if (mustSurvivePowerLoss && !db_.executeKept("PRAGMA synchronous = FULL", error)) {
        return false;
    }
    // On every return below, failures included, this restores kSynchronousLevel, but only when the
    // level was raised; with a null db it does nothing.
    struct RestoreLevel {
        SqliteDatabase* db;
        ~RestoreLevel() {
            std::string failure;
            if (db && !db->executeKept(kSynchronousLevel, &failure)) {
                SPDLOG_ERROR("the store connection keeps waiting for the disk at every commit: {}", failure);
            }
        }
    } restore{mustSurvivePowerLoss ? &db_ : nullptr};
    if (db_.inTransaction()) {
        // The transaction opened early takes the write lock with its first write. That fails at
        // once, without the busy time-out, when another program writes or has written since it
        // read; the write then goes in a transaction of its own.
        if (writeAndCommit(inserted, updated, deleted, outcome, error)) {
            return true;
        }
        // The extended result code is masked down to its primary code, so a variant such as
        // SQLITE_BUSY_SNAPSHOT also counts as another writer; any other failure ends the save.
        const bool anotherWriter = (db_.lastErrorCode() & 0xff) == SQLITE_BUSY;
        std::string ignored;
        (void)db_.executeKept("ROLLBACK", &ignored);
        if (!anotherWriter) {
            return false;
        }
        // The first attempt may already have recorded some inserted keys; the outcome is cleared
        // before the retry so that each insert is listed once.
        SPDLOG_DEBUG("another program wrote to the store during the save's reads; the save takes the lock anew");
        *outcome = {};
    }
    // Reached with no transaction open: none was begun, the early one was abandoned to change the
    // sync level, or it was rolled back after losing the lock.
    if (!beginWriting(error)) {
        return false;
    }
    // Any failure rolls back, so the caller's objects and pending lists stay as they were and can
    // be saved again.
    if (!writeAndCommit(inserted, updated, deleted, outcome, error)) {
        std::string ignored;
        (void)db_.executeKept("ROLLBACK", &ignored);
        return false;
    }
    return true;
}

bool ChangeWriter::writeAndCommit(const Objects& inserted, const Objects& updated, const Objects& deleted,
                                  Outcome* outcome, std::string* error) {
    // Runs in order and stops at the first failure: inserts, then updates, then deletes, then
    // COMMIT; the rollback is left to write.
    return writeInserts(inserted, outcome, error) && writeUpdates(updated, outcome, error) &&
           writeDeletes(deleted, error) && db_.executeKept("COMMIT", error);
}

bool ChangeWriter::writeInserts(const Objects& inserted, Outcome* outcome, std::string* error) {
    // Appends rather than replaces, so keys recorded earlier in the same outcome stay.
    outcome->insertedKeys.reserve(outcome->insertedKeys.size() + inserted.size());
    for (const auto& object : inserted) {
        const EntityDescription& entity = object->entity();
        // operator[] adds a null entry on first use; a failed prepare leaves it null, so the next
        // insert of that entity tries again.
        SqliteStatement*& statement = insertStatements_[&entity];
        if (!statement && !(statement = db_.statement(insertSql(entity), error))) {
            return false;
        }
        StatementScope scope(*statement);
        int index = 0;
        for (std::size_t column : entity.columns()) {
            // SQLite parameters count from 1, hence the pre-increment.
            if (!statement->bind(++index, object->values_[column])) {
                return failWith(error, db_.lastError());
            }
        }
        if (statement->step() != SQLITE_DONE) {
            return failWith(error, "inserting " + object->description() + ": " + db_.lastError());
        }
        // The key is not set on the object here; the context applies it only after the commit.
        outcome->insertedKeys.emplace_back(object.get(), db_.lastInsertRowId());
    }
    return true;
}

bool ChangeWriter::writeUpdates(const Objects& updated, Outcome* outcome, std::string* error) {
    for (const auto& object : updated) {
        const EntityDescription& entity = object->entity();
        // The SET list holds only the columns this context changed, so attributes another thread
        // saved meanwhile are not overwritten; for that reason the statement is built per record
        // and not cached.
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
                // The bind runs before the &&, so every changed column is bound even after one
                // fails; the same filter as the SET list keeps the parameter numbers in step.
                bound = statement->bind(++index, object->values_[column]) && bound;
            }
        }
        // The key is the last parameter, the one in WHERE "pk" = ?.
        if (!bound || !statement->bind(++index, object->key_)) {
            return failWith(error, db_.lastError());
        }
        if (statement->step() != SQLITE_DONE) {
            return failWith(error, "updating " + object->description() + ": " + db_.lastError());
        }
        // Zero rows changed means no row has that key any more.
        if (db_.changes() == 0) {
            outcome->vanished.push_back(object.get());  // another thread deleted the row
        }
    }
    return true;
}

bool ChangeWriter::writeDeletes(const Objects& deleted, std::string* error) {
    for (const auto& object : deleted) {
        // A row that is already gone deletes nothing and still counts as success.
        SqliteStatement* statement =
            db_.statement("DELETE FROM " + sqlName(object->entity().name()) + " WHERE \"pk\" = ?", error);
        if (!statement) {
            return false;
        }
        StatementScope scope(*statement);
        if (!statement->bind(1, object->key_) || statement->step() != SQLITE_DONE) {
            return failWith(error, "deleting " + object->description() + ": " + db_.lastError());
        }
    }
    return true;
}

std::vector<ChangeWriter::SecretChange> ChangeWriter::secretChanges(const Objects& inserted, const Objects& updated,
                                                                   const Objects& deleted) {
    std::vector<SecretChange> changes;
    // Records the secret under the record's identifier when that identifier is a string; a secret
    // that is not a string is recorded as a removal. Without a string identifier there is no key,
    // so the secret is only logged as kept in memory.
    auto keep = [&](const ManagedObject& object, std::size_t index, const Value& identifier) {
        const auto* name = std::get_if<std::string>(&identifier);
        const auto* secret = std::get_if<std::string>(&object.valueAt(index));
        if (name) {
            changes.push_back({secretKey(object.entity(), index, *name),
                               secret ? std::optional<std::string>(*secret) : std::nullopt});
        } else if (secret) {
            SPDLOG_WARN("{} has no {}; its {} is kept in memory only", object.description(),
                        object.entity().attribute(object.entity().identifyingAttribute()).name,
                        object.entity().attribute(index).name);
        }
    };
    // A removal needs the identifier the secret was kept under; a record without a string
    // identifier has nothing to remove.
    auto forget = [&](const ManagedObject& object, std::size_t index, const Value& identifier) {
        if (const auto* name = std::get_if<std::string>(&identifier)) {
            changes.push_back({secretKey(object.entity(), index, *name), std::nullopt});
        }
    };
    for (const auto& object : inserted) {
        const EntityDescription& entity = object->entity();
        // The hasSecrets test in the loop condition skips the whole loop for entities without
        // secrets.
        for (std::size_t i = 0; entity.hasSecrets() && i < entity.attributes().size(); ++i) {
            if (entity.attribute(i).isSecret() && !isNil(object->values_[i])) {
                keep(*object, i, object->values_[entity.identifyingAttribute()]);
            }
        }
    }
    for (const auto& object : updated) {
        const EntityDescription& entity = object->entity();
        const std::size_t id = entity.identifyingAttribute();
        // A rename counts only when the identifier was changed to a value other than the one last
        // saved: renaming x to y moves each secret from the key ending ":x" to the one ending
        // ":y", as a write under y and a removal under x.
        const bool renamed = object->changed_[id] && object->storedIdentifier_ != object->values_[id];
        for (std::size_t i = 0; entity.hasSecrets() && i < entity.attributes().size(); ++i) {
            // A secret that was neither changed nor moved by a rename needs nothing.
            if (!entity.attribute(i).isSecret() || !(object->changed_[i] || renamed)) {
                continue;
            }
            keep(*object, i, object->values_[id]);
            if (renamed) {
                forget(*object, i, object->storedIdentifier_);
            }
        }
    }
    for (const auto& object : deleted) {
        const EntityDescription& entity = object->entity();
        for (std::size_t i = 0; entity.hasSecrets() && i < entity.attributes().size(); ++i) {
            if (entity.attribute(i).isSecret()) {
                // A deleted record forgets its secrets under the identifier last saved, which is
                // the key they were kept under.
                forget(*object, i, object->storedIdentifier_);
            }
        }
    }
    return changes;
}

// After the commit: the rows stay saved whatever the secret store answers. A secret it does not
// keep leaves whatever it kept before under that key (none for a new account: the next start then
// asks for the password; the previous one for a changed password: the next automatic login is
// refused by the server). A removal it refuses leaves the old secret where it was.
void ChangeWriter::keepSecrets(const std::vector<SecretChange>& changes) {
    for (const auto& change : changes) {
        if (change.secret) {
            if (!secrets_.writeSecret(change.key, *change.secret)) {
                SPDLOG_WARN("the secret store did not keep {}; the record is saved, and the next run finds only "
                            "what was kept there before, if anything",
                            change.key);
            }
        } else if (!secrets_.removeSecret(change.key)) {
            SPDLOG_WARN("the secret store did not remove {}; the record is saved, but what was kept there stays",
                        change.key);
        }
    }
}

}  // namespace briarton
