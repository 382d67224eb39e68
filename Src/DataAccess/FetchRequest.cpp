#include "DataAccess/FetchRequest.h"

#include <cassert>

#include "DataAccess/ManagedObject.h"
#include "DataAccess/SqliteDatabase.h"

namespace briarton {

namespace {

// Unsaved records are ordered after every row key the store can hand out.
constexpr std::int64_t kUnsavedOrderBase = std::int64_t(1) << 62;

int compareKeys(std::int64_t a, std::int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace

std::string sqlName(std::string_view name) { return "\"" + std::string(name) + "\""; }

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

FetchRequest& FetchRequest::where(std::size_t attribute, Operator op, Value value) {
    assert(entity_->attribute(attribute).isColumn());
    comparisons_.push_back({attribute, op, std::move(value)});
    return *this;
}

FetchRequest& FetchRequest::sortBy(std::size_t attribute, bool ascending) {
    assert(entity_->attribute(attribute).isColumn());
    sort_ = Sort{attribute, ascending};
    return *this;
}

FetchRequest& FetchRequest::limit(std::size_t count) {
    limit_ = count;
    return *this;
}

FetchRequest& FetchRequest::after(const ManagedObject& last) {
    assert(sort_ && &last.entity() == entity_);
    cursor_ = Cursor{last.valueAt(sort_->attribute), orderKey(last)};
    return *this;
}

std::int64_t FetchRequest::orderKey(const ManagedObject& object) {
    return object.key_ > 0 ? object.key_ : kUnsavedOrderBase + static_cast<std::int64_t>(object.insertSerial_);
}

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
            if (comparison.op == Operator::Less ? order >= 0 : order <= 0) {
                return false;
            }
            break;
        }
        }
    }
    if (cursor_) {
        const int order = compareValues(object.valueAt(sort_->attribute), cursor_->sortValue);
        const int position = order != 0 ? order : compareKeys(orderKey(object), cursor_->orderKey);
        return sort_->ascending ? position > 0 : position < 0;
    }
    return true;
}

bool FetchRequest::comesBefore(const ManagedObject& a, const ManagedObject& b) const {
    int order = sort_ ? compareValues(a.valueAt(sort_->attribute), b.valueAt(sort_->attribute)) : 0;
    if (order == 0) {
        order = compareKeys(orderKey(a), orderKey(b));
    }
    return (sort_ && !sort_->ascending) ? order > 0 : order < 0;
}

std::string FetchRequest::selectSql() const {
    std::string sql = "SELECT \"pk\"";
    for (std::size_t column : entity_->columns()) {
        sql += ", " + sqlName(entity_->attribute(column).name);
    }
    sql += " FROM " + sqlName(entity_->name());
    std::vector<std::string> conditions;
    for (const auto& comparison : comparisons_) {
        static const char* const kOperators[] = {" IS ?", " IS NOT ?", " < ?", " > ?"};
        conditions.push_back(sqlName(entity_->attribute(comparison.attribute).name) +
                             kOperators[static_cast<int>(comparison.op)]);
    }
    if (cursor_) {
        const std::string column = sqlName(entity_->attribute(sort_->attribute).name);
        const bool atNil = isNil(cursor_->sortValue);
        if (sort_->ascending) {
            conditions.push_back(atNil ? "(" + column + " IS NOT NULL OR \"pk\" > ?)"
                                       : "(" + column + " > ? OR (" + column + " = ? AND \"pk\" > ?))");
        } else {
            conditions.push_back(atNil ? "(" + column + " IS NULL AND \"pk\" < ?)"
                                       : "(" + column + " < ? OR " + column + " IS NULL OR (" + column +
                                             " = ? AND \"pk\" < ?))");
        }
    }
    for (std::size_t i = 0; i < conditions.size(); ++i) {
        sql += (i == 0 ? " WHERE " : " AND ") + conditions[i];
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

bool FetchRequest::bind(SqliteStatement& statement, std::size_t rowsLeftOut) const {
    int index = 0;
    bool ok = true;
    for (const auto& comparison : comparisons_) {
        ok = statement.bind(++index, comparison.value) && ok;
    }
    if (cursor_) {
        if (!isNil(cursor_->sortValue)) {
            ok = statement.bind(++index, cursor_->sortValue) && ok;
            ok = statement.bind(++index, cursor_->sortValue) && ok;
        }
        ok = statement.bind(++index, cursor_->orderKey) && ok;
    }
    if (limit_) {
        ok = statement.bind(++index, static_cast<std::int64_t>(*limit_ + rowsLeftOut)) && ok;
    }
    return ok;
}

}  // namespace briarton
