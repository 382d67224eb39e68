/*
 * Lists a visitor invitation's nine attributes. startDate, endDate and canUsedTimes are text, and
 * createTime is the only date. All nine are table columns.
 */
#pragma once

#include "DataAccess/Entity/EntityMacros.h"

// clang-format off
#define BRIARTON_VISTOR_ENTITY_ATTRIBUTES(X) \
    X(systemAccountID, setSystemAccountID, Text)  \
    X(communityID, setCommunityID, Text)          \
    X(serviceID, setServiceID, Text)              \
    X(propertyName, setPropertyName, Text)        \
    X(startDate, setStartDate, Text)              \
    X(endDate, setEndDate, Text)                  \
    X(canUsedTimes, setCanUsedTimes, Text)        \
    X(isEffect, setIsEffect, Text)                \
    X(createTime, setCreateTime, Date)
// clang-format on

namespace briarton {

// A visitor invitation issued by the account.
class VistorEntity final : public ManagedObject {
    // serviceID is index 2 and Attr::count is 9.
    BRIARTON_DECLARE_ENTITY(VistorEntity, BRIARTON_VISTOR_ENTITY_ATTRIBUTES)
};

}  // namespace briarton
