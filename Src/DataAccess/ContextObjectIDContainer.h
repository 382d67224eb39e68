#pragma once

#include <functional>

#include "DataAccess/ManagedObjectID.h"

namespace briarton {

// Holds one record identifier so that it can be compared across threads: the same stored record
// has equal containers in every context. Hashable, so containers may key hashed collections.
class ContextObjectIDContainer {
public:
    static ContextObjectIDContainer containerWithManagedObjectID(const ManagedObjectID& id) {
        ContextObjectIDContainer container;
        container.objID_ = id;
        return container;
    }

    const ManagedObjectID& objID() const { return objID_; }
    void setObjID(const ManagedObjectID& id) { objID_ = id; }

    friend bool operator==(const ContextObjectIDContainer&, const ContextObjectIDContainer&) = default;

private:
    ManagedObjectID objID_;
};

}  // namespace briarton

template <>
struct std::hash<briarton::ContextObjectIDContainer> {
    std::size_t operator()(const briarton::ContextObjectIDContainer& container) const noexcept {
        return std::hash<briarton::ManagedObjectID>()(container.objID());
    }
};
