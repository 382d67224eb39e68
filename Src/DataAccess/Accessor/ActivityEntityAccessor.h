/*
 * Gives the activity rows the usual new, insert, delete and save calls, plus two reads limited to
 * the scope's account and community. Every call goes through the privately inherited
 * EntityAccessor, so a failed fetch is logged under this accessor's name and gives an empty list
 * or nullptr.
 */
#pragma once

#include <optional>
#include <string>

#include "DataAccess/Accessor/EntityAccessor.h"
#include "DataAccess/Entity/ActivityEntity.h"

namespace briarton {

// The community activities of the current account and community.
class ActivityEntityAccessor : private EntityAccessor<ActivityEntity> {
public:
    using EntityAccessor::Record;
    using EntityAccessor::Records;

    // The scope is kept by pointer and read again at each fetch, so it must outlive the accessor,
    // and a change to its account or community applies to the next read.
    explicit ActivityEntityAccessor(const RecordScope& scope) : EntityAccessor("ActivityEntityAccessor", &scope) {}

    Record newActivityEntity() const { return make(); }
    [[nodiscard]] bool insertActivityEntity(const Record& record) const { return insert(record); }
    [[nodiscard]] bool deleteActivityEntity(const Record& record) const { return remove(record); }
    [[nodiscard]] bool save() const { return saveContext(); }

    // No sort order is set, so the rows come in whatever order the store returns them.
    Records allActivityEntitys() const { return fetch(scopedRequest(), "allActivityEntitys"); }
    // Fetches with a limit of 1, so if serviceID repeats, only one row comes back; nullptr when
    // none matches within the scope or the fetch fails.
    Record aActivityEntityWithID(std::optional<std::string> serviceID) const {
        return first(scopedRequest().whereEqual(ActivityEntity::Attr::serviceID, toValue(serviceID)),
                     "aActivityEntityWithID");
    }
};

}  // namespace briarton
