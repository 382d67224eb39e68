#include <string>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "DataAccess/SqliteDatabase.h"
#include "support/TestSupport.h"

namespace briarton {
namespace {

constexpr const char* kSelect = "SELECT \"a\" FROM \"t\" WHERE \"a\" IS ?";

// The text column of the one row the kept statement finds for the value, or why it found none.
std::string readWith(SqliteDatabase& db, const std::string& value) {
    std::string error;
    SqliteStatement* statement = db.statement(kSelect, &error);
    if (!statement) {
        return "not prepared: " + error;
    }
    StatementScope scope(*statement);
    const Value bound(value);  // bound without a copy: it must outlive the step
    if (!statement->bind(1, bound)) {
        return "not bound";
    }
    const int rc = statement->step();
    if (rc != SQLITE_ROW) {
        return "no row: " + db.lastError();
    }
    const Value found = statement->column(0, AttributeKind::Text);
    const auto* text = std::get_if<std::string>(&found);
    return text ? *text : "not a text";
}

struct SchemaChange {
    const char* name;
    const char* sql;  // run by another connection between two uses of the kept statement
};

class KeptStatement : public ::testing::TestWithParam<SchemaChange> {};

// A connection keeps its statements for reuse; another connection (another thread's context, or
// a newer version of the app's schema steps) may change the schema meanwhile. The kept statement
// then reads the table as it is now, and stays the one kept.
TEST_P(KeptStatement, ReadsTheTableAsItIsAfterAnotherConnectionChangedTheSchema) {
    test::TemporaryDirectory directory;
    const auto file = directory.path() / "kept.sqlite";
    std::string error;
    SqliteDatabase db = SqliteDatabase::open(file, true, &error);
    ASSERT_TRUE(db.isOpen()) << error;
    ASSERT_TRUE(db.execute("PRAGMA journal_mode = WAL; CREATE TABLE \"t\"(\"a\" TEXT); "
                           "INSERT INTO \"t\" VALUES ('x'), ('y')",
                           &error))
        << error;
    EXPECT_EQ(readWith(db, "x"), "x");
    const SqliteStatement* kept = db.statement(kSelect, &error);

    SqliteDatabase other = SqliteDatabase::open(file, false, &error);
    ASSERT_TRUE(other.isOpen()) << error;
    ASSERT_TRUE(other.execute(GetParam().sql, &error)) << error;

    EXPECT_EQ(readWith(db, "y"), "y");
    EXPECT_EQ(readWith(db, "z"), "z");
    EXPECT_EQ(db.statement(kSelect, &error), kept);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeptStatement,
    ::testing::Values(SchemaChange{"AColumnAdded", "ALTER TABLE \"t\" ADD COLUMN \"b\" TEXT; "
                                                   "INSERT INTO \"t\" VALUES ('z', 'b')"},
                      SchemaChange{"AnIndexAdded", "CREATE INDEX \"ta\" ON \"t\"(\"a\"); "
                                                   "INSERT INTO \"t\" VALUES ('z')"},
                      SchemaChange{"TheTableMadeAnewWithItsColumnsMoved",
                                   "DROP TABLE \"t\"; CREATE TABLE \"t\"(\"b\" INTEGER, \"a\" TEXT); "
                                   "INSERT INTO \"t\"(\"a\") VALUES ('y'), ('z')"}),
    [](const auto& info) { return std::string(info.param.name); });

// The statements belong to the connection: once it is closed none is handed out, and a connection
// opened again prepares its own.
TEST(KeptStatementAfterClose, IsNotHandedOutAndANewConnectionPreparesItsOwn) {
    test::TemporaryDirectory directory;
    const auto file = directory.path() / "kept.sqlite";
    std::string error;
    SqliteDatabase db = SqliteDatabase::open(file, true, &error);
    ASSERT_TRUE(db.execute("CREATE TABLE \"t\"(\"a\" TEXT); INSERT INTO \"t\" VALUES ('x')", &error)) << error;
    EXPECT_EQ(readWith(db, "x"), "x");

    db.close();
    EXPECT_EQ(db.statement(kSelect, &error), nullptr);
    EXPECT_EQ(error, "the store is closed");

    db = SqliteDatabase::open(file, false, &error);
    ASSERT_TRUE(db.isOpen()) << error;
    EXPECT_EQ(readWith(db, "x"), "x");
}

}  // namespace
}  // namespace briarton
