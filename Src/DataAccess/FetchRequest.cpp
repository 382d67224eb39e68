/*
 * Describes one fetch two ways, as SQL with bound values for stored rows and as in-memory tests
 * for a context's unsaved records, and keeps both meaning the same. The builder calls where,
 * sortBy, limit and after add conditions to the request; after must follow sortBy. matches and
 * comesBefore judge records in memory. selectSql composes the statement text, cached per thread
 * for each request shape. bind then fills the placeholders in the same order. composeSelectSql and
 * bind both walk cursorBranches, which keeps the placeholders and the bound values lined up.
 */
#include "DataAccess/FetchRequest.h"

#include <cassert>
#include <cstdint>
#include <unordered_map>

#include "DataAccess/ManagedObject.h"
#include "DataAccess/SqliteDatabase.h"

namespace briarton {

namespace {

// Unsaved records are ordered after every row key the store can hand out.
constexpr std::int64_t kUnsavedOrderBase = std::int64_t(1) << 62;

// Three-way comparison without subtraction, because a - b could overflow int64 for keys near
// kUnsavedOrderBase.
int compareKeys(std::int64_t a, std::int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

std::string sqlName(std::string_view name) { return "\"" + std::string(name) + "\""; }

// Values holding different alternatives order by their position in the variant, so absent comes
// first. Two texts, two dates or two numbers order by value. Any other pair, including absent
// against absent, counts as equal.
int compareValues(const Value& a, const Value& b) {
    if (a.index() != b.index()) {
        return a.index() < b.index() ? -1 : 1;  // absent is index 0, so it comes first
    }
    if (const auto* text = std::get_if<std::string>(&a)) {
        const int order = text->compare(std::get<std::string>(b));
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    if (const auto* date = std::get_if<Date>(&a)) {
        const Date other = std::get<Date>(b);
        return *date < other ? -1 : (*date > other ? 1 : 0);
    }
    if (const auto* number = std::get_if<std::int64_t>(&a)) {
        return compareKeys(*number, std::get<std::int64_t>(b));
    }
    return 0;
}

// Appends a condition; all conditions must hold. The attribute must be a stored column, because it
// becomes a SQL column name.
FetchRequest& FetchRequest::where(std::size_t attribute, Operator op, Value value) {
    assert(entity_->attribute(attribute).isColumn());
    comparisons_.push_back({attribute, op, std::move(value)});
    return *this;
}

// Replaces any earlier sort: a request has at most one sort attribute.
FetchRequest& FetchRequest::sortBy(std::size_t attribute, bool ascending) {
    assert(entity_->attribute(attribute).isColumn());
    sort_ = Sort{attribute, ascending};
    return *this;
}

FetchRequest& FetchRequest::limit(std::size_t count) {
    limit_ = count;
    return *this;
}

// Needs sortBy first. The cursor stores a copy of the record's sort value and its orderKey, so
// later edits to last do not move the page boundary. Reading the value may load a secret
// attribute.
FetchRequest& FetchRequest::after(const ManagedObject& last) {
    assert(sort_ && &last.entity() == entity_);
    cursor_ = Cursor{last.valueAt(sort_->attribute), orderKey(last)};
    return *this;
}

// A saved record has key_ > 0 and uses its row key. An unsaved record uses its insert serial on
// top of the base. For example, serial 5 gives 2^62 + 5.
std::int64_t FetchRequest::orderKey(const ManagedObject& object) {
    return object.key_ > 0 ? object.key_ : kUnsavedOrderBase + static_cast<std::int64_t>(object.insertSerial_);
}

// Equal and NotEqual use variant equality, so absent matches absent, like SQL IS. Less and Greater
// reject absent values or mismatched types before comparing, like SQL, where NULL < x is never
// true.
bool FetchRequest::matches(const ManagedObject& object) const {
    for (const auto& comparison : comparisons_) {
        const Value& value = object.valueAt(comparison.attribute);
        switch (comparison.op) {
        case Operator::Equal:
            if (!(value == comparison.value)) {
                return false;
            }
            break;
        case Operator::NotEqual:
            if (value == comparison.value) {
                return false;
            }
            break;
        case Operator::Less:
        case Operator::Greater: {
            if (isNil(value) || isNil(comparison.value) || value.index() != comparison.value.index()) {
                return false;
            }
            const int order = compareValues(value, comparison.value);
            // Less needs order < 0 and Greater needs order > 0; anything else fails the record.
            if (comparison.op == Operator::Less ? order >= 0 : order <= 0) {
                return false;
            }
            break;
        }
        }
    }
    // A cursor exists only after after(), which asserts a sort, so sort_ is set here.
    if (cursor_) {
        const int order = compareValues(object.valueAt(sort_->attribute), cursor_->sortValue);
        // Ties on the sort value fall back to the order key. For example, with the cursor at date
        // D and key 12, a record dated D with key 15 gets position 1. An ascending request keeps
        // it and a descending one drops it.
        const int position = order != 0 ? order : compareKeys(orderKey(object), cursor_->orderKey);
        return sort_->ascending ? position > 0 : position < 0;
    }
    return true;
}

// With no sort, records order by key alone. A descending sort also reverses the key tie-break,
// which matches ORDER BY column DESC, pk DESC.
bool FetchRequest::comesBefore(const ManagedObject& a, const ManagedObject& b) const {
    int order = sort_ ? compareValues(a.valueAt(sort_->attribute), b.valueAt(sort_->attribute)) : 0;
    if (order == 0) {
        order = compareKeys(orderKey(a), orderKey(b));
    }
    return (sort_ && !sort_->ascending) ? order > 0 : order < 0;
}

// The rows past the cursor are split into the ranges SQL can search, following the rule that
// absent values sort first ascending and last descending. Absent cursor value: ascending needs
// absent rows with a greater pk, then every dated row; descending needs only absent rows with a
// smaller pk. Dated cursor value: a row-value comparison covers the dated rows; descending also
// needs every absent row.
std::vector<FetchRequest::CursorBranch> FetchRequest::cursorBranches() const {
    if (!cursor_) {
        // With no cursor there is one branch: no extra condition and nothing to bind.
        return {{"", false, false}};
    }
    // Row-value ranges keep a next page a range search of the date index however deep it goes;
    // rows without a date sort below every date, so they are a branch of their own.
    const std::string column = sqlName(entity_->attribute(sort_->attribute).name);
    const char* beyond = sort_->ascending ? " > " : " < ";
    if (isNil(cursor_->sortValue)) {
        CursorBranch undated{column + " IS NULL AND \"pk\"" + beyond + "?", false, true};
        if (sort_->ascending) {
            return {undated, {column + " IS NOT NULL", false, false}};
        }
        return {undated};
    }
    CursorBranch dated{"(" + column + ", \"pk\")" + beyond + "(?, ?)", true, true};
    if (sort_->ascending) {
        return {dated};
    }
    return {dated, {column + " IS NULL", false, false}};
}

// The cache key is built from raw bytes: the entity address, each comparison's attribute and
// operator, the sort, the cursor kind and whether there is a limit. Values are left out because
// they are bound as placeholders.
std::string FetchRequest::selectSql() const {
    // The text depends on the request's shape only, never on its values: composed once per shape
    // and thread. Entity descriptions are static, so their address names them.
    std::string shape(reinterpret_cast<const char*>(&entity_), sizeof entity_);
    const auto add = [&shape](std::size_t number) { shape.append(reinterpret_cast<const char*>(&number), sizeof number); };
    for (const auto& comparison : comparisons_) {
        add(comparison.attribute);
        add(static_cast<std::size_t>(comparison.op));
    }
    // The sort is encoded as attribute * 2 plus 1 when ascending. For example, attribute 3 gives 6
    // descending and 7 ascending. SIZE_MAX means no sort.
    add(sort_ ? sort_->attribute * 2 + (sort_->ascending ? 1 : 0) : SIZE_MAX);
    // The three cursor kinds, none, absent value and dated value, match the three shapes
    // cursorBranches produces.
    add(!cursor_ ? 0 : (isNil(cursor_->sortValue) ? 1 : 2));
    add(limit_ ? 1 : 0);
    thread_local std::unordered_map<std::string, std::string> composed;
    // On the first sight of a shape the entry starts out empty and is composed here; later calls
    // return a copy of the cached text.
    auto [found, added] = composed.try_emplace(std::move(shape));
    if (added) {
        found->second = composeSelectSql();
    }
    return found->second;
}

// The columns are pk followed by the entity's columns. There is one SELECT per cursor branch.
// ORDER BY and LIMIT come after the last branch, so they apply to the whole UNION ALL.
std::string FetchRequest::composeSelectSql() const {
    std::string columns = "\"pk\"";
    for (std::size_t column : entity_->columns()) {
        columns += ", " + sqlName(entity_->attribute(column).name);
    }
    std::vector<std::string> conditions;
    for (const auto& comparison : comparisons_) {
        // Indexed by the Operator enum's value, so this array must stay in the enum's order. IS
        // and IS NOT make absent equal absent, as in matches.
        static const char* const kOperators[] = {" IS ?", " IS NOT ?", " < ?", " > ?"};
        conditions.push_back(sqlName(entity_->attribute(comparison.attribute).name) +
                             kOperators[static_cast<int>(comparison.op)]);
    }
    std::string sql;
    for (const CursorBranch& branch : cursorBranches()) {
        if (!sql.empty()) {
            sql += " UNION ALL ";
        }
        sql += "SELECT " + columns + " FROM " + sqlName(entity_->name());
        // Every branch repeats all comparisons, which is why bind binds the comparison values once
        // per branch.
        std::vector<std::string> branchConditions = conditions;
        if (!branch.condition.empty()) {
            branchConditions.push_back(branch.condition);
        }
        for (std::size_t i = 0; i < branchConditions.size(); ++i) {
            sql += (i == 0 ? " WHERE " : " AND ") + branchConditions[i];
        }
    }
    if (sort_) {
        const char* direction = sort_->ascending ? " ASC" : " DESC";
        sql += " ORDER BY " + sqlName(entity_->attribute(sort_->attribute).name) + direction + ", \"pk\"" + direction;
    } else {
        sql += " ORDER BY \"pk\"";
    }
    if (limit_) {
        sql += " LIMIT ?";
    }
    return sql;
}

// Placeholders are numbered from 1 in text order. For each branch come the comparison values, then
// the sort value, then the order key, and the limit comes last. Binding continues after a failure,
// and the result is false if any bind failed.
bool FetchRequest::bind(SqliteStatement& statement, std::size_t rowsLeftOut) const {
    int index = 0;
    bool ok = true;
    for (const CursorBranch& branch : cursorBranches()) {
        for (const auto& comparison : comparisons_) {
            ok = statement.bind(++index, comparison.value) && ok;
        }
        if (branch.bindsSortValue) {
            ok = statement.bind(++index, cursor_->sortValue) && ok;
        }
        if (branch.bindsOrderKey) {
            ok = statement.bind(++index, cursor_->orderKey) && ok;
        }
    }
    if (limit_) {
        // For example, a limit of 20 with rowsLeftOut 3 binds 23, so the caller still has 20 rows
        // after leaving 3 out.
        ok = statement.bind(++index, static_cast<std::int64_t>(*limit_ + rowsLeftOut)) && ok;
    }
    return ok;
}

}  // namespace briarton
