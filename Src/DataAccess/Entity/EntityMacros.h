#pragma once

// Each entity lists its attributes once, in declared order, as X(getter, setter, kind); these
// macros turn that list into the record class's index enum, typed getters and setters, and the
// entity description that the store builds its table and statements from.

#include <memory>

#include "DataAccess/EntityDescription.h"
#include "DataAccess/ManagedObject.h"

#define BRIARTON_ENTITY_INDEX(getter, setter, kind) getter,

#define BRIARTON_ENTITY_ACCESSORS(getter, setter, kind)                                        \
    ::briarton::AttributeTraits<::briarton::AttributeKind::kind>::Type getter() const {        \
        return get<::briarton::AttributeKind::kind>(Attr::getter);                             \
    }                                                                                          \
    void setter(::briarton::AttributeTraits<::briarton::AttributeKind::kind>::Type value) {    \
        set<::briarton::AttributeKind::kind>(Attr::getter, std::move(value));                  \
    }

#define BRIARTON_ENTITY_ATTRIBUTE(getter, setter, kind) \
    ::briarton::AttributeDescription{#getter, ::briarton::AttributeKind::kind},

// Inside the class body.
#define BRIARTON_DECLARE_ENTITY(Class, ATTRIBUTES)                   \
public:                                                              \
    struct Attr {                                                    \
        enum : std::size_t { ATTRIBUTES(BRIARTON_ENTITY_INDEX) count }; \
    };                                                               \
    static const ::briarton::EntityDescription& entityDescription(); \
    Class() : ManagedObject(entityDescription()) {}                  \
    ATTRIBUTES(BRIARTON_ENTITY_ACCESSORS)

// In the entity's source file.
#define BRIARTON_DEFINE_ENTITY(Class, ATTRIBUTES, identifying)                                          \
    const ::briarton::EntityDescription& Class::entityDescription() {                                  \
        static const ::briarton::AttributeDescription attributes[] = {ATTRIBUTES(BRIARTON_ENTITY_ATTRIBUTE)}; \
        static const ::briarton::EntityDescription entity(                                             \
            #Class, attributes, Attr::identifying,                                                     \
            []() -> std::shared_ptr<::briarton::ManagedObject> { return std::make_shared<Class>(); }); \
        return entity;                                                                                 \
    }
