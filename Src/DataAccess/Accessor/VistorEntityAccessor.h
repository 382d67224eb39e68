/*
 * Gives the visitor invitation rows the usual new, insert, delete and save calls, plus two reads
 * limited to the scope's account and community. Every call goes through the privately inherited
 * EntityAccessor, so a failed fetch is logged under this accessor's name and gives an empty list
 * or nullptr.
 */
#pragma once

#include <optional>
#include <string>

#include "DataAccess/Accessor/EntityAccessor.h"
#include "DataAccess/Entity/VistorEntity.h"

namespace briarton {

// The visitor invitations of the current account and community.
class VistorEntityAccessor : private EntityAccessor<VistorEntity> {
public:
    using EntityAccessor::Record;
    using EntityAccessor::Records;

    // The scope is kept by pointer and read again at each fetch, so it must outlive the accessor.
    explicit VistorEntityAccessor(const RecordScope& scope) : EntityAccessor("VistorEntityAccessor", &scope) {}

    Record newVistorEntity() const { return make(); }
    [[nodiscard]] bool insertVistorEntity(const Record& record) const { return insert(record); }
    [[nodiscard]] bool deleteVistorEntity(const Record& record) const { return remove(record); }
    [[nodiscard]] bool save() const { return saveContext(); }

    // In the order they were stored.
    Records vistorEntitys() const { return fetch(scopedRequest(), "vistorEntitys"); }
    // Fetches with a limit of 1; nullptr when no invitation of the scope has that serviceID or the
    // fetch fails.
    Record vistorEntityWithID(std::optional<std::string> serviceID) const {
        return first(scopedRequest().whereEqual(VistorEntity::Attr::serviceID, toValue(serviceID)),
                     "vistorEntityWithID");
    }
};

}  // namespace briarton
