#pragma once

#include <optional>
#include <string>

#include "DataAccess/Accessor/EntityAccessor.h"
#include "DataAccess/Entity/OpenDoorHistoryEntity.h"

namespace briarton {

// The door openings made on this phone, kept for upload.
class OpenDoorHistoryEntityAccessor : private EntityAccessor<OpenDoorHistoryEntity> {
public:
    using EntityAccessor::Record;
    using EntityAccessor::Records;

    explicit OpenDoorHistoryEntityAccessor(const RecordScope& scope)
        : EntityAccessor("OpenDoorHistoryEntityAccessor", &scope) {}

    Record newOpenDoorHistoryEntity() const { return make(); }
    [[nodiscard]] bool insertOpenDoorHistoryEntity(const Record& record) const { return insert(record); }
    [[nodiscard]] bool deleteOpenDoorHistoryEntity(const Record& record) const { return remove(record); }
    [[nodiscard]] bool save() const { return saveContext(); }

    Records OpenDoorHistoryEntitys() const { return fetch(scopedRequest(), "OpenDoorHistoryEntitys"); }
    // The openings after the date (all of them without one), oldest first.
    Records openDoorHistoryEntitysWithUpdateTime(std::optional<Date> openTime) const {
        FetchRequest fetchRequest = scopedRequest();
        if (openTime) {
            fetchRequest.where(OpenDoorHistoryEntity::Attr::openTime, FetchRequest::Operator::Greater, *openTime);
        }
        return fetch(fetchRequest.sortBy(OpenDoorHistoryEntity::Attr::openTime, true),
                     "openDoorHistoryEntitysWithUpdateTime");
    }
    // The opening made at exactly that moment, to the microsecond.
    Record OpenDoorHistoryEntityWithID(std::optional<Date> openTime) const {
        return first(scopedRequest().whereEqual(OpenDoorHistoryEntity::Attr::openTime, toValue(openTime)),
                     "OpenDoorHistoryEntityWithID");
    }
    // Marks every opening of every account and community deleted; the caller saves.
    void deleteAllOpenDoorHistoryEntitys() const { deleteAll(request(), "deleteAllOpenDoorHistoryEntitys"); }
};

}  // namespace briarton
