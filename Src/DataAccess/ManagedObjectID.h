#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "DataAccess/EntityDescription.h"

namespace briarton {

// Names one stored row: its entity and its primary key. The same row has equal identifiers in every
// context. Keys are never reused, so an identifier can never come to name another record.
class ManagedObjectID {
public:
    ManagedObjectID() = default;
    ManagedObjectID(const EntityDescription& entity, std::int64_t key) : entity_(&entity), key_(key) {}

    const EntityDescription* entity() const { return entity_; }
    std::int64_t key() const { return key_; }
    bool isNull() const { return entity_ == nullptr; }

    // "ReportEntity/p12": what logs show of a record, never its values.
    std::string description() const {
        return entity_ ? std::string(entity_->name()) + "/p" + std::to_string(key_) : std::string("nil");
    }

    friend bool operator==(const ManagedObjectID&, const ManagedObjectID&) = default;

private:
    const EntityDescription* entity_ = nullptr;
    std::int64_t key_ = 0;
};

}  // namespace briarton

template <>
struct std::hash<briarton::ManagedObjectID> {
    std::size_t operator()(const briarton::ManagedObjectID& id) const noexcept {
        return std::hash<const void*>()(id.entity()) ^ (std::hash<std::int64_t>()(id.key()) * 31u);
    }
};
