#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "DataAccess/EntityDescription.h"

namespace briarton {

class ManagedObject;
class SqliteStatement;

// What to fetch of one entity: a conjunction of comparisons, at most one sort attribute and a limit.
// It is rendered as SQL with bound values for the stored rows and evaluated in memory for the
// context's unsaved changes, with the same meaning both ways:
// - "equal" matches an absent value against an absent one (SQL "IS"), and "not equal" its opposite;
// - "less" and "greater" never match an absent value;
// - absent values sort first ascending and last descending; the row key breaks ties, and records
//   not yet saved sort after every saved one, in the order they were inserted.
class FetchRequest {
public:
    enum class Operator { Equal, NotEqual, Less, Greater };

    struct Comparison {
        std::size_t attribute;
        Operator op;
        Value value;
    };

    explicit FetchRequest(const EntityDescription& entity) : entity_(&entity) {}

    FetchRequest& where(std::size_t attribute, Operator op, Value value);
    FetchRequest& whereEqual(std::size_t attribute, Value value) {
        return where(attribute, Operator::Equal, std::move(value));
    }
    FetchRequest& sortBy(std::size_t attribute, bool ascending);
    FetchRequest& limit(std::size_t count);
    // Only the records that come after this one in the sort order: the next page after the last
    // record shown, which stays exact when several records share its sort value.
    FetchRequest& after(const ManagedObject& last);

    const EntityDescription& entity() const { return *entity_; }
    std::optional<std::size_t> fetchLimit() const { return limit_; }

    bool matches(const ManagedObject& object) const;
    // The sort order with its tie-break: true when a comes before b.
    bool comesBefore(const ManagedObject& a, const ManagedObject& b) const;

    // "SELECT pk, columns... FROM entity WHERE ... ORDER BY ... [LIMIT ?]"; past a cursor, one SELECT
    // per index range that the next rows lie in, joined by UNION ALL under the one order and limit.
    std::string selectSql() const;
    // The limit is raised by the rows that the caller will leave out of what the statement returns.
    [[nodiscard]] bool bind(SqliteStatement& statement, std::size_t rowsLeftOut = 0) const;

    // The position of a record in sort order ties: its row key, or after every row while unsaved.
    static std::int64_t orderKey(const ManagedObject& object);

private:
    struct Sort {
        std::size_t attribute;
        bool ascending;
    };
    struct Cursor {
        Value sortValue;
        std::int64_t orderKey;
    };
    // One SELECT of the statement: the rows past the cursor that share one index range.
    struct CursorBranch {
        std::string condition;
        bool bindsSortValue;
        bool bindsOrderKey;
    };

    std::vector<CursorBranch> cursorBranches() const;
    std::string composeSelectSql() const;

    const EntityDescription* entity_;
    std::vector<Comparison> comparisons_;
    std::optional<Sort> sort_;
    std::optional<Cursor> cursor_;
    std::optional<std::size_t> limit_;
};

// The SQL name of a model name, always quoted: several attribute names are SQL keywords.
std::string sqlName(std::string_view name);

// Absent first, then by value; false for values of different types.
int compareValues(const Value& a, const Value& b);

}  // namespace briarton
