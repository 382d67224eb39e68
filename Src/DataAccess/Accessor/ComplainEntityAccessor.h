#pragma once

#include <optional>
#include <string>

#include "DataAccess/Accessor/EntityAccessor.h"
#include "DataAccess/Entity/ComplainEntity.h"

namespace briarton {

// The complaints of the current account and community, newest first, in pages of 20.
class ComplainEntityAccessor : private EntityAccessor<ComplainEntity> {
public:
    using EntityAccessor::Record;
    using EntityAccessor::Records;
    using EntityAccessor::kPageSize;

    explicit ComplainEntityAccessor(const RecordScope& scope) : EntityAccessor("ComplainEntityAccessor", &scope) {}

    Record newComplainEntity() const { return make(); }
    [[nodiscard]] bool insertComplainEntity(const Record& record) const { return insert(record); }
    [[nodiscard]] bool deleteComplainEntity(const Record& record) const { return remove(record); }
    [[nodiscard]] bool save() const { return saveContext(); }

    // The newest page, by creation time.
    Records complainEntitys() const { return newestPage(ComplainEntity::Attr::createDatatime, "complainEntitys"); }
    // The page after the last complaint shown; none created at the same moment is skipped or repeated.
    Records moreComplainEntitysWithUpdateTime(const ComplainEntity& lastShown) const {
        return pageAfter(ComplainEntity::Attr::createDatatime, lastShown, "moreComplainEntitysWithUpdateTime");
    }
    // The page of complaints created strictly before the date: those of exactly that date are not
    // returned, so prefer the form above where the last complaint shown is at hand.
    Records moreComplainEntitysWithUpdateTime(std::optional<Date> createDatatime) const {
        return pageBefore(ComplainEntity::Attr::createDatatime, createDatatime, "moreComplainEntitysWithUpdateTime");
    }
    Record complainEntityWithID(std::optional<std::string> complainID) const {
        return first(scopedRequest().whereEqual(ComplainEntity::Attr::complainID, toValue(complainID)),
                     "complainEntityWithID");
    }
};

}  // namespace briarton
