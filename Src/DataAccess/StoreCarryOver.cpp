/*
 * Copies a few tables from a store file moved aside into the new store's open connection. carry
 * reads first and writes after. For each listed table that the model knows, it keeps only the
 * columns both the model and the moved table have, and holds every row it can read in memory; the
 * moved file's connection is closed before the new store is touched. All inserts then run in one
 * BEGIN IMMEDIATE transaction, where a refused row is only counted, but a lost transaction or a
 * failed COMMIT rolls everything back and reports zero counts.
 */
#include "DataAccess/StoreCarryOver.h"

#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include "DataAccess/Accessor/SystemConfigAccessor.h"
#include "DataAccess/FetchRequest.h"
#include "DataAccess/ManagedObjectModel.h"
#include "DataAccess/SqliteDatabase.h"

namespace briarton {

namespace {

// A linear search of the model's entities; nullptr when the model has no such entity, and carry
// then skips that table without marking the result incomplete.
const EntityDescription* entityNamed(std::string_view name) {
    for (const EntityDescription* entity : ManagedObjectModel::entities()) {
        if (entity->name() == name) {
            return entity;
        }
    }
    return nullptr;
}

// The columns of the model's entity that the moved file's table has too.
std::vector<const AttributeDescription*> sharedColumns(SqliteDatabase& from, const EntityDescription& entity,
                                                       std::string* error) {
    std::vector<const AttributeDescription*> shared;
    SqliteStatement* statement = from.statement("SELECT name FROM pragma_table_info(?)", error);
    if (!statement) {
        return shared;
    }
    // Declared before the scope, so it is destroyed after the scope's reset, as a name bound
    // without a copy must be.
    const Value table(std::string(entity.name()));
    StatementScope scope(*statement);
    if (!statement->bind(1, table)) {
        *error = from.lastError();
        return shared;
    }
    std::set<std::string> names;
    int rc;
    while ((rc = statement->step()) == SQLITE_ROW) {
        names.insert(std::get<std::string>(statement->column(0, AttributeKind::Text)));
    }
    // On a failed step the names found so far are dropped and an empty list is returned, which
    // carry handles like a missing table. A table absent from the moved file gives no rows, so it
    // also yields no columns.
    if (rc != SQLITE_DONE) {
        *error = from.lastError();
        return {};
    }
    // The list follows the model's column order, so the SELECT and the INSERT built from it line
    // up column for column; a model column the moved table lacks is left out of both.
    for (std::size_t column : entity.columns()) {
        if (names.count(std::string(entity.attribute(column).name))) {
            shared.push_back(&entity.attribute(column));
        }
    }
    return shared;
}

using Row = std::vector<Value>;

// The rows of the entity's table, as many as can be read; false when not all could.
bool readRows(SqliteDatabase& from, const EntityDescription& entity,
              const std::vector<const AttributeDescription*>& columns, const std::string& where,
              const std::vector<Value>& whereValues, std::vector<Row>* rows) {
    // Builds e.g. SELECT a, b FROM table followed by the where text, which therefore starts with a
    // space; its ? marks are bound from 1 in whereValues order.
    std::string sql = "SELECT ";
    for (std::size_t i = 0; i < columns.size(); ++i) {
        sql += (i ? ", " : "") + sqlName(columns[i]->name);
    }
    sql += " FROM " + sqlName(entity.name()) + where;
    std::string error;
    SqliteStatement* statement = from.statement(sql, &error);
    if (!statement) {
        spdlog::error("the moved store's {} rows cannot be read: {}", entity.name(), error);
        return false;
    }
    StatementScope scope(*statement);
    for (std::size_t i = 0; i < whereValues.size(); ++i) {
        if (!statement->bind(static_cast<int>(i) + 1, whereValues[i])) {
            return false;
        }
    }
    int rc;
    // Rows read before a failing step stay in *rows, so a damaged table still gives up the rows
    // ahead of the damage.
    while ((rc = statement->step()) == SQLITE_ROW) {
        Row row;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            row.push_back(statement->column(static_cast<int>(i), columns[i]->kind));
        }
        rows->push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        spdlog::error("the moved store's {} rows were read only in part ({} of them): {}", entity.name(),
                      rows->size(), from.lastError());
        return false;
    }
    return true;
}

// Inserts the rows one by one: a row the new store refuses is left out and counted, the others go
// in. False only when the transaction itself was lost (the file full or failing), with *error.
bool insertRows(SqliteDatabase& into, const EntityDescription& entity,
                const std::vector<const AttributeDescription*>& columns, const std::vector<Row>& rows, int* kept,
                int* refused, std::string* error) {
    if (rows.empty()) {
        return true;
    }
    std::string sql = "INSERT INTO " + sqlName(entity.name()) + " (";
    std::string marks;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        sql += (i ? ", " : "") + sqlName(columns[i]->name);
        marks += i ? ", ?" : "?";
    }
    sql += ") VALUES (" + marks + ")";
    SqliteStatement* statement = into.statement(sql, error);
    if (!statement) {
        return false;
    }
    int refusedHere = 0;
    std::string firstRefusal;
    for (const Row& row : rows) {
        // The reset after each row lets the one prepared statement take the next row's bindings;
        // the values bound live in rows past that reset.
        StatementScope scope(*statement);
        bool bound = true;
        // Binding stops at the first failure, and that row is then refused like one whose step
        // failed.
        for (std::size_t i = 0; i < row.size() && bound; ++i) {
            bound = statement->bind(static_cast<int>(i) + 1, row[i]);
        }
        if (bound && statement->step() == SQLITE_DONE) {
            ++*kept;
            continue;
        }
        // A refused row, such as one failing a constraint, leaves the transaction open, so only
        // that row is skipped; when SQLite has ended the transaction itself, the rows kept so far
        // are gone and the whole copy fails.
        if (!into.inTransaction()) {
            *error = into.lastError();
            return false;
        }
        // Only the first refusal's message is logged; *refused sums over all tables, while *kept
        // counts this table alone.
        if (refusedHere++ == 0) {
            firstRefusal = into.lastError();
        }
    }
    if (refusedHere > 0) {
        spdlog::error("the new store refused {} {} rows of the moved store; they are left out: {}", refusedHere,
                      entity.name(), firstRefusal);
        *refused += refusedHere;
    }
    return true;
}

}  // namespace

// Example: 5 door rows are read and 1 breaks a constraint, so doorOpenings is 4, refused is 1,
// complete stays true and the transaction commits.
StoreCarryOver StoreCarryOver::carry(const std::filesystem::path& movedFile, SqliteDatabase& into) {
    StoreCarryOver outcome;
    std::error_code ec;
    // Nothing to read; and SQLite, taking it for a new database, would delete the log beside it.
    if (std::filesystem::file_size(movedFile, ec) == 0 && !ec) {
        spdlog::error("the moved store {} is empty: nothing of it can be carried over", movedFile.string());
        outcome.complete = false;
        return outcome;
    }
    std::string error;
    // Opened without create, so a missing file fails here instead of becoming a new, empty
    // database.
    SqliteDatabase from = SqliteDatabase::open(movedFile, false, &error);
    if (!from.isOpen()) {
        spdlog::error("the moved store {} cannot be opened to carry its door openings over: {}", movedFile.string(),
                      error);
        outcome.complete = false;
        return outcome;
    }
    // Closing could otherwise checkpoint or remove the moved file's log, and the moved pair must
    // stay as found.
    from.keepLogOnClose();
    (void)from.execute("PRAGMA busy_timeout = 2000", &error);

    // One table to copy, with an optional WHERE text and its values, and the outcome field that
    // receives the count of rows kept (nullptr when the rows are not counted).
    struct Part {
        const char* entity;
        const char* where;
        std::vector<Value> whereValues;
        int StoreCarryOver::*count;
    };
    // The version row with the marks: without it the version check of the start takes the new
    // store for one of an unknown earlier version and clears every setting, the marks included,
    // and the openings the server already has would go up again.
    const Part parts[] = {
        {"OpenDoorHistoryEntity", "", {}, &StoreCarryOver::doorOpenings},
        {"SystemConfig",
         " WHERE \"key\" IN (?, ?)",
         {Value(std::string(kDoorUploadMarkKey)), Value(std::string(SystemConfigAccessor::kAppVersionKey))},
         nullptr},
        {"SystemAccount", "", {}, &StoreCarryOver::accounts},
    };
    struct Read {
        const EntityDescription* entity;
        std::vector<const AttributeDescription*> columns;
        std::vector<Row> rows;
        int StoreCarryOver::*count;
    };
    std::vector<Read> reads;
    for (const Part& part : parts) {
        const EntityDescription* entity = entityNamed(part.entity);
        if (!entity) {
            continue;
        }
        Read read{entity, sharedColumns(from, *entity, &error), {}, part.count};
        // No shared columns means the table is missing, unreadable or shares no column with the
        // model: it is skipped and the result is marked incomplete.
        if (read.columns.empty()) {
            spdlog::error("the moved store's {} table cannot be read: {}", part.entity, error);
            outcome.complete = false;
            continue;
        }
        // A partial read clears complete, yet the read is still kept, so its rows go over; with
        // &=, one failure keeps complete false for good.
        outcome.complete &= readRows(from, *entity, read.columns, part.where, part.whereValues, &read.rows);
        reads.push_back(std::move(read));
    }
    from.close();

    // IMMEDIATE takes the write lock at once, so a busy new store fails here, before any insert,
    // and the rows read are dropped.
    if (!into.execute("BEGIN IMMEDIATE", &error)) {
        spdlog::error("the door openings of the moved store could not be carried over: {}", error);
        outcome.complete = false;
        return outcome;
    }
    for (const Read& read : reads) {
        int kept = 0;
        if (!insertRows(into, *read.entity, read.columns, read.rows, &kept, &outcome.refused, &error)) {
            std::string ignored;
            (void)into.execute("ROLLBACK", &ignored);
            spdlog::error("the door openings of the moved store could not be carried over: {}", error);
            return StoreCarryOver{0, 0, false};
        }
        // SystemConfig rows have no count field; only their refused rows show in the outcome.
        if (read.count) {
            outcome.*(read.count) = kept;
        }
    }
    // A failed COMMIT is rolled back too, so the new store keeps none of the rows and every count
    // goes back to zero.
    if (!into.execute("COMMIT", &error)) {
        std::string ignored;
        (void)into.execute("ROLLBACK", &ignored);
        spdlog::error("the door openings of the moved store could not be carried over: {}", error);
        return StoreCarryOver{0, 0, false};
    }
    spdlog::warn("carried over from the moved store: {} door openings, {} accounts{}{}", outcome.doorOpenings,
                 outcome.accounts, outcome.complete ? "" : " (some rows could not be read)",
                 outcome.refused ? fmt::format(" ({} rows refused by the new store, left out)", outcome.refused) : "");
    return outcome;
}

}  // namespace briarton
