#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DataAccess/EntityDescription.h"
#include "DataAccess/ManagedObjectID.h"

namespace briarton {

class CustomManagedObjectContext;

// A record of one entity: the values of its attributes and which of them its context changed since
// they were last saved or read. It belongs to the context of the thread that fetched or
// created it and is used only on that thread. Entity classes derive from it and add typed getters
// and setters, nothing else.
//
// A record whose row was deleted (here or by another thread) reports isDeleted() and keeps its last
// values readable, so a screen that still shows it does not fail.
class ManagedObject : public std::enable_shared_from_this<ManagedObject> {
public:
    explicit ManagedObject(const EntityDescription& entity);
    virtual ~ManagedObject() = default;
    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;

    const EntityDescription& entity() const { return entity_; }

    // Null until the record has been saved.
    ManagedObjectID objectID() const;

    bool isInserted() const { return state_ == State::Inserted; }
    bool isUpdated() const;
    bool isDeleted() const { return state_ == State::Deleted || state_ == State::Gone; }
    bool hasChanges() const { return isInserted() || isUpdated() || state_ == State::Deleted; }

    // The value of the attribute at that index of the entity's declared order.
    const Value& valueAt(std::size_t index) const;
    void setValueAt(std::size_t index, Value value);

    // "ReportEntity/p12" or "ReportEntity/new": safe to log, shows no value.
    std::string description() const;

protected:
    template <AttributeKind Kind>
    typename AttributeTraits<Kind>::Type get(std::size_t index) const {
        using Type = typename AttributeTraits<Kind>::Type::value_type;
        const Value& value = valueAt(index);
        if (const auto* typed = std::get_if<Type>(&value)) {
            return *typed;
        }
        return std::nullopt;
    }

    template <AttributeKind Kind>
    void set(std::size_t index, typename AttributeTraits<Kind>::Type value) {
        setValueAt(index, value ? Value(std::move(*value)) : Value());
    }

private:
    friend class ChangeWriter;
    friend class CustomManagedObjectContext;
    friend class FetchRequest;

    enum class State {
        Detached,    // made, not yet inserted into a context
        Inserted,    // inserted, not yet saved
        Registered,  // a stored row known to its context
        Deleted,     // marked deleted, not yet saved
        Gone,        // its row no longer exists
    };

    const EntityDescription& entity_;
    CustomManagedObjectContext* context_ = nullptr;
    State state_ = State::Detached;
    std::int64_t key_ = 0;
    std::uint64_t insertSerial_ = 0;
    bool pendingUpdate_ = false;  // in its context's list of updated objects
    // Secret attributes are read from the SecretStore on first use, so these two fill in lazily.
    mutable std::vector<Value> values_;
    mutable std::vector<bool> secretLoaded_;
    Value storedIdentifier_;  // the identifying attribute as the store has it: the key of its secrets
    std::vector<bool> changed_;
};

}  // namespace briarton
