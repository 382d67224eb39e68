#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "DataAccess/ManagedObject.h"
#include "DataAccess/SqliteDatabase.h"

namespace briarton {

class SecretStore;

// Writes a context's pending changes in one transaction; an update writes only the attributes its
// context changed. The writer changes no object: the context applies the outcome once the
// transaction has committed, so a failed save leaves every object and every pending change as it
// was.
//
// Secrets live outside the file and are written after the commit: a secret store that refuses or
// hangs (a locked keyring) then costs only the secret, never the rows. Later saves wait for it only
// when they carry secrets too, which are written in the order of their commits. Other contexts hear
// of a save when it commits, so for that short while they may still read the previous secret.
//
// Under the write-ahead log a commit waits for the disk only when it holds a record that exists
// nowhere else (a door opening not yet uploaded): any other commit may be lost to a power cut, never
// half written, and the server sends its rows again.
class ChangeWriter {
public:
    using Objects = std::vector<std::shared_ptr<ManagedObject>>;

    // The level of every connection outside a save of records kept only here.
    static constexpr const char* kSynchronousLevel = "PRAGMA synchronous = NORMAL";

    // A secret to keep under its key, or to remove from there (no secret).
    struct SecretChange {
        std::string key;
        std::optional<std::string> secret;
    };

    struct Outcome {
        std::vector<std::pair<ManagedObject*, std::int64_t>> insertedKeys;  // in the order inserted
        std::vector<ManagedObject*> vanished;  // updated records whose row another thread deleted
    };

    ChangeWriter(SqliteDatabase& db, SecretStore& secrets) : db_(db), secrets_(secrets) {}

    // False (with *error) when the transaction was rolled back: nothing was written. A transaction
    // already open on the connection (begin()) is the one written in and committed.
    [[nodiscard]] bool write(const Objects& inserted, const Objects& updated, const Objects& deleted, Outcome* outcome,
                             std::string* error);
    // Opens the transaction of the next write, in which what is read until then is read. It takes
    // the file's write lock only when the write comes, so that a save that finds nothing to change
    // neither waits for another program's write nor touches the log. Saves in this process wait for
    // each other before they begin; should another program have written meanwhile, the write takes
    // the lock in a transaction of its own, as a save begun without this one does, rather than fail.
    // False (with *error) when the transaction cannot be opened.
    [[nodiscard]] bool begin(std::string* error);
    // Ends a transaction that begin() opened and no write has ended; it wrote nothing.
    void abandon();
    // The secrets that the pending changes keep or remove, read before the save applies them.
    static std::vector<SecretChange> secretChanges(const Objects& inserted, const Objects& updated,
                                                   const Objects& deleted);
    // Hands each change to the secret store; one that it refuses is logged by its key and dropped.
    void keepSecrets(const std::vector<SecretChange>& changes);
    // The prepared statements belong to the connection: forgotten before it closes.
    void forgetStatements() { insertStatements_.clear(); }

    // Where a secret attribute of a record is kept: "SystemAccount.password:<accountName>".
    static std::string secretKey(const EntityDescription& entity, std::size_t attribute, const std::string& identifier);

private:
    // BEGIN IMMEDIATE: the write lock, waiting for another writer up to the busy time-out.
    [[nodiscard]] bool beginWriting(std::string* error);
    // The changes and the COMMIT, in the transaction open on the connection.
    [[nodiscard]] bool writeAndCommit(const Objects& inserted, const Objects& updated, const Objects& deleted,
                                      Outcome* outcome, std::string* error);
    [[nodiscard]] bool writeInserts(const Objects& inserted, Outcome* outcome, std::string* error);
    [[nodiscard]] bool writeUpdates(const Objects& updated, Outcome* outcome, std::string* error);
    [[nodiscard]] bool writeDeletes(const Objects& deleted, std::string* error);

    SqliteDatabase& db_;
    SecretStore& secrets_;
    // Prepared once per entity: a save of many records asks for it once per record.
    std::unordered_map<const EntityDescription*, SqliteStatement*> insertStatements_;
};

}  // namespace briarton
