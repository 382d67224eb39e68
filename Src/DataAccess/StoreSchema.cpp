/*
 * Brings an opened store file to this program's schema and sorts the outcome. prepare reads
 * user_version and turns away a newer schema, switches the file to a write-ahead log, and then, in
 * one BEGIN IMMEDIATE transaction, creates each model entity's missing table or adds its missing
 * columns, creates its indexes and stamps user_version. Any failure rolls that transaction back.
 * The last error's primary code then tells a damaged file (Unreadable) from one that cannot be
 * used right now (Unavailable).
 */
#include "DataAccess/StoreSchema.h"

#include <set>
#include <vector>

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include "DataAccess/FetchRequest.h"
#include "DataAccess/ManagedObjectModel.h"
#include "DataAccess/SqliteDatabase.h"

namespace briarton::StoreSchema {

namespace {

// Only Text maps to TEXT; every other kind, dates included, is stored as INTEGER.
const char* columnType(AttributeKind kind) { return kind == AttributeKind::Text ? "TEXT" : "INTEGER"; }

// Indexes for the look-ups and pages of the accessors.
std::vector<std::vector<std::string_view>> indexesOf(const EntityDescription& entity) {
    std::vector<std::vector<std::string_view>> indexes;
    // The first index starts with the identifying attribute; when both scope attributes are
    // present it becomes, e.g., (identifier, systemAccountID, communityID).
    std::vector<std::string_view> byIdentifier{entity.attribute(entity.identifyingAttribute()).name};
    if (entity.indexOf("systemAccountID") && entity.indexOf("communityID")) {
        byIdentifier.insert(byIdentifier.end(), {"systemAccountID", "communityID"});
    }
    indexes.push_back(byIdentifier);
    // The pages of reports and complaints, and the door openings to upload in the order they were
    // made: searched by scope and then ranged and ordered by the date.
    for (std::string_view date : {"createDatatime", "openTime"}) {
        if (entity.indexOf(date)) {
            indexes.push_back({"systemAccountID", "communityID", date});
        }
    }
    if (entity.indexOf("loginTime")) {
        indexes.push_back({"loginTime"});
    }
    return indexes;
}

bool readInt(SqliteDatabase& db, const std::string& sql, int* value, std::string* error) {
    SqliteStatement* statement = db.statement(sql, error);
    if (!statement) {
        return false;
    }
    StatementScope scope(*statement);
    // A statement that gives no row counts as a failure; the 64-bit value is narrowed to int.
    if (statement->step() != SQLITE_ROW) {
        *error = db.lastError();
        return false;
    }
    *value = static_cast<int>(statement->columnInt64(0));
    return true;
}

bool existingColumns(SqliteDatabase& db, const EntityDescription& entity, std::set<std::string>* columns,
                     std::string* error) {
    SqliteStatement* statement = db.statement("SELECT name FROM pragma_table_info(?)", error);
    if (!statement) {
        return false;
    }
    const Value table(std::string(entity.name()));  // bound without a copy: lives past the reset
    StatementScope scope(*statement);
    if (!statement->bind(1, table)) {
        *error = db.lastError();
        return false;
    }
    int rc;
    while ((rc = statement->step()) == SQLITE_ROW) {
        columns->insert(std::get<std::string>(statement->column(0, AttributeKind::Text)));
    }
    if (rc != SQLITE_DONE) {
        *error = db.lastError();
        return false;
    }
    return true;
}

bool evolveEntity(SqliteDatabase& db, const EntityDescription& entity, std::string* error) {
    std::set<std::string> columns;
    if (!existingColumns(db, entity, &columns, error)) {
        return false;
    }
    std::vector<std::string> statements;
    // An empty column list means no table of that name exists, so the whole table is made;
    // otherwise only missing columns are added, and none is ever dropped or retyped.
    if (columns.empty()) {
        std::string create = "CREATE TABLE " + sqlName(entity.name()) + " (\"pk\" INTEGER PRIMARY KEY AUTOINCREMENT";
        for (std::size_t column : entity.columns()) {
            const auto& attribute = entity.attribute(column);
            create += ", " + sqlName(attribute.name) + " " + columnType(attribute.kind);
        }
        statements.push_back(create + ")");
    } else {
        for (std::size_t column : entity.columns()) {
            const auto& attribute = entity.attribute(column);
            if (!columns.count(std::string(attribute.name))) {
                statements.push_back("ALTER TABLE " + sqlName(entity.name()) + " ADD COLUMN " +
                                     sqlName(attribute.name) + " " + columnType(attribute.kind));
            }
        }
    }
    for (const auto& index : indexesOf(entity)) {
        // The name comes from the columns, e.g. E_by_a_b for entity E indexed on a and b, so IF
        // NOT EXISTS skips only an index on those same columns.
        std::string name = std::string(entity.name()) + "_by";
        std::string list;
        for (auto attribute : index) {
            name += "_" + std::string(attribute);
            list += (list.empty() ? "" : ", ") + sqlName(attribute);
        }
        statements.push_back("CREATE INDEX IF NOT EXISTS " + sqlName(name) + " ON " + sqlName(entity.name()) + " (" +
                             list + ")");
    }
    for (const auto& sql : statements) {
        // Stops at the first failing statement; the caller's ROLLBACK undoes those already run.
        if (!db.execute(sql.c_str(), error)) {
            return false;
        }
    }
    return true;
}

bool useWriteAheadLog(SqliteDatabase& db, std::string* error) {
    SqliteStatement* statement = db.statement("PRAGMA journal_mode = WAL", error);
    if (!statement) {
        return false;
    }
    StatementScope scope(*statement);
    if (statement->step() != SQLITE_ROW) {
        *error = db.lastError();
        return false;
    }
    if (statement->column(0, AttributeKind::Text) != Value(std::string("wal"))) {
        SPDLOG_WARN("the store file cannot use a write-ahead log; it keeps a rollback journal");
    }
    return true;
}

}  // namespace

Outcome prepare(SqliteDatabase& db, std::string* error) {
    int version = 0;
    int tables = 0;
    bool ready = readInt(db, "PRAGMA user_version", &version, error) &&
                 readInt(db, "SELECT COUNT(*) FROM sqlite_schema", &tables, error);
    // A newer schema returns before anything is changed, the journal mode included.
    if (ready && version > kVersion) {
        *error = "the store was written by a newer version (schema " + std::to_string(version) + ")";
        return Outcome::Unreadable;
    }
    // The journal mode is set before BEGIN, since SQLite does not switch to WAL inside a
    // transaction.
    ready = ready && useWriteAheadLog(db, error) && db.execute("BEGIN IMMEDIATE", error);
    if (ready) {
        for (const EntityDescription* entity : ManagedObjectModel::entities()) {
            // Once one entity fails, ready stays false and the rest are skipped.
            ready = ready && evolveEntity(db, *entity, error);
        }
        // A store already at this version commits nothing here, so opening it waits for no disk write.
        const std::string setVersion = "PRAGMA user_version = " + std::to_string(kVersion);
        ready = ready && (version == kVersion || db.execute(setVersion.c_str(), error)) && db.execute("COMMIT", error);
        if (!ready) {
            std::string ignored;
            (void)db.execute("ROLLBACK", &ignored);
        }
    }
    if (ready) {
        return Outcome::Ready;
    }
    // The extended code is masked to its primary code, so any extended corruption code counts as
    // SQLITE_CORRUPT.
    const int code = db.lastErrorCode() & 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? Outcome::Unreadable : Outcome::Unavailable;
}

}  // namespace briarton::StoreSchema
