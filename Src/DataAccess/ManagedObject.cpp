/*
 * Holds a record's attribute values in three parallel vectors sized to the entity's attribute
 * count: the values, which secrets were loaded, and which attributes changed. valueAt loads a
 * secret attribute from the context on first read. setValueAt compares against that loaded value,
 * marks a real change and tells the context when a registered record first changes.
 */
#include "DataAccess/ManagedObject.h"

#include <cassert>

#include "DataAccess/CustomManagedObjectContext.h"

namespace briarton {

// Each attribute starts absent, with no secret loaded and nothing marked changed.
ManagedObject::ManagedObject(const EntityDescription& entity)
    : entity_(entity),
      values_(entity.attributes().size()),
      secretLoaded_(entity.attributes().size(), false),
      changed_(entity.attributes().size(), false) {}

ManagedObjectID ManagedObject::objectID() const {
    // A key of 0 means the record has not been saved, so it has a null identifier.
    return key_ > 0 ? ManagedObjectID(entity_, key_) : ManagedObjectID();
}

// Only a registered record can count as updated; inserted and deleted records report through their
// own states.
bool ManagedObject::isUpdated() const {
    if (state_ != State::Registered) {
        return false;
    }
    for (std::size_t i = 0; i < changed_.size(); ++i) {
        if (changed_[i]) {
            return true;
        }
    }
    return false;
}

const Value& ManagedObject::valueAt(std::size_t index) const {
    assert(index < values_.size());
    // The flag is set before any load, so each secret is looked up at most once. The lookup
    // happens only for a saved record that belongs to a context.
    if (entity_.attribute(index).isSecret() && !secretLoaded_[index]) {
        secretLoaded_[index] = true;
        if (context_ && key_ > 0) {
            values_[index] = context_->loadSecret(*this, index);
        }
    }
    return values_[index];
}

void ManagedObject::setValueAt(std::size_t index, Value value) {
    assert(index < values_.size());
    const AttributeDescription& attribute = entity_.attribute(index);
    assert(isNil(value) || (attribute.kind == AttributeKind::Date) == std::holds_alternative<Date>(value));
    assert(isNil(value) || (attribute.kind == AttributeKind::Number) == std::holds_alternative<std::int64_t>(value));
    if (attribute.isSecret()) {
        // Without loading first, an unloaded secret would compare as absent, and writing back the
        // stored value would count as a change.
        valueAt(index);  // the stored secret decides whether this is a change
    }
    if (values_[index] == value) {
        return;
    }
    values_[index] = std::move(value);
    // MemoryText attributes take the new value but are never marked changed or reported to the
    // context.
    if (attribute.kind == AttributeKind::MemoryText) {
        return;
    }
    changed_[index] = true;
    // Only registered records are reported; inserted ones are already pending for their context.
    if (context_ && state_ == State::Registered) {
        context_->objectDidChange(*this);
    }
}

std::string ManagedObject::description() const {
    return key_ > 0 ? objectID().description() : std::string(entity_.name()) + "/new";
}

}  // namespace briarton
