/*
 * Gives the notice rows the usual new, insert, delete and save calls, plus two reads limited to
 * the scope's account and community. Every call goes through the privately inherited
 * EntityAccessor, so a failed fetch is logged under this accessor's name and gives an empty list
 * or nullptr.
 */
#pragma once

#include <optional>
#include <string>

#include "DataAccess/Accessor/EntityAccessor.h"
#include "DataAccess/Entity/NewsEntity.h"

namespace briarton {

// The notices of the current account and community.
class NewsEntityAccessor : private EntityAccessor<NewsEntity> {
public:
    using EntityAccessor::Record;
    using EntityAccessor::Records;

    // The scope is kept by pointer and read again at each fetch, so it must outlive the accessor.
    explicit NewsEntityAccessor(const RecordScope& scope) : EntityAccessor("NewsEntityAccessor", &scope) {}

    Record newNewsEntity() const { return make(); }
    [[nodiscard]] bool insertNewsEntity(const Record& record) const { return insert(record); }
    [[nodiscard]] bool deleteNewsEntity(const Record& record) const { return remove(record); }
    [[nodiscard]] bool save() const { return saveContext(); }

    // Every notice, newest sending time first.
    Records newsEntitys() const {
        // The sort is descending and no limit is set, so every matching notice is loaded in one
        // list.
        return fetch(scopedRequest().sortBy(NewsEntity::Attr::sendTime, false), "newsEntitys");
    }
    // Fetches with a limit of 1; nullptr when no notice of the scope has that serviceID or the
    // fetch fails.
    Record newsEntityWithID(std::optional<std::string> serviceID) const {
        return first(scopedRequest().whereEqual(NewsEntity::Attr::serviceID, toValue(serviceID)), "newsEntityWithID");
    }
};

}  // namespace briarton
