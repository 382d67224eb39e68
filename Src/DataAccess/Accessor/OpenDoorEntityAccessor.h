#pragma once

#include <optional>
#include <string>

#include "DataAccess/Accessor/EntityAccessor.h"
#include "DataAccess/Accessor/SystemAccountAccessor.h"
#include "DataAccess/Entity/OpenDoorEntity.h"

namespace briarton {

// The doors the account may open, as the last login reply listed them.
class OpenDoorEntityAccessor : private EntityAccessor<OpenDoorEntity> {
public:
    using EntityAccessor::Record;
    using EntityAccessor::Records;

    explicit OpenDoorEntityAccessor(const RecordScope& scope) : EntityAccessor("OpenDoorEntityAccessor", &scope) {}

    Record newOpenDoorEntity() const { return make(); }
    [[nodiscard]] bool insertOpenDoorEntity(const Record& record) const { return insert(record); }
    [[nodiscard]] bool deleteOpenDoorEntity(const Record& record) const { return remove(record); }
    [[nodiscard]] bool save() const { return saveContext(); }

    // The doors of the last logged-in account's own account and community, so that the list can
    // be read before this run's first login.
    Records OpenDoorEntitys() const {
        auto account = SystemAccountAccessor().lastLoginSystemAccount();
        return fetch(account ? scopedRequest(account->accountName(), account->communityID())
                             : scopedRequest(std::nullopt, std::nullopt),
                     "OpenDoorEntitys");
    }
    Record OpenDoorEntityWithID(std::optional<std::string> deviceId) const {
        return first(scopedRequest().whereEqual(OpenDoorEntity::Attr::deviceId, toValue(deviceId)),
                     "OpenDoorEntityWithID");
    }
    // Marks every door of every account and community deleted; the caller saves.
    void deleteAllOpenDoorEntitys() const { deleteAll(request(), "deleteAllOpenDoorEntitys"); }
};

}  // namespace briarton
