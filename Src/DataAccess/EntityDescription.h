#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Foundation/Date.h"

namespace briarton {

class ManagedObject;

// One stored value: absent (nil), text, date or number. Absent and the empty text are different.
using Value = std::variant<std::monostate, std::string, Date, std::int64_t>;

inline bool isNil(const Value& value) { return std::holds_alternative<std::monostate>(value); }

template <class T>
Value toValue(const std::optional<T>& value) {
    return value ? Value(*value) : Value();
}

// How an attribute is typed and where its value lives. Secret text goes to the SecretStore, keyed
// by the entity's identifying attribute, never into the database; memory text lives only in the
// object, for values that nothing reads back after a restart.
enum class AttributeKind { Text, Date, Number, SecretText, MemoryText };

template <AttributeKind Kind>
struct AttributeTraits {
    using Type = std::optional<std::string>;
};
template <>
struct AttributeTraits<AttributeKind::Date> {
    using Type = std::optional<Date>;
};
template <>
struct AttributeTraits<AttributeKind::Number> {
    using Type = std::optional<std::int64_t>;
};

struct AttributeDescription {
    std::string_view name;
    AttributeKind kind;

    bool isColumn() const {
        return kind == AttributeKind::Text || kind == AttributeKind::Date || kind == AttributeKind::Number;
    }
    bool isSecret() const { return kind == AttributeKind::SecretText; }
};

// An entity of the model: its name (also its table), its attributes in declared order, the attribute
// its writers keep unique, and how to make an empty object of its record class.
class EntityDescription {
public:
    using Factory = std::shared_ptr<ManagedObject> (*)();

    EntityDescription(std::string_view name, std::span<const AttributeDescription> attributes,
                      std::size_t identifyingAttribute, Factory factory);
    EntityDescription(const EntityDescription&) = delete;
    EntityDescription& operator=(const EntityDescription&) = delete;

    std::string_view name() const { return name_; }
    std::span<const AttributeDescription> attributes() const { return attributes_; }
    const AttributeDescription& attribute(std::size_t index) const { return attributes_[index]; }
    std::size_t identifyingAttribute() const { return identifyingAttribute_; }
    bool hasSecrets() const { return hasSecrets_; }
    // The attributes kept in the entity's table, in declared order.
    const std::vector<std::size_t>& columns() const { return columns_; }
    std::optional<std::size_t> indexOf(std::string_view attributeName) const;
    std::shared_ptr<ManagedObject> makeObject() const { return factory_(); }

private:
    std::string_view name_;
    std::span<const AttributeDescription> attributes_;
    std::size_t identifyingAttribute_;
    Factory factory_;
    bool hasSecrets_ = false;
    std::vector<std::size_t> columns_;
};

}  // namespace briarton
