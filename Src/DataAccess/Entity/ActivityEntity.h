/*
 * Lists a community activity's ten attributes, nine text and createTime a date, and expands them
 * into ActivityEntity's index enum, getters and setters. All ten are table columns.
 */
#pragma once

#include "DataAccess/Entity/EntityMacros.h"

// clang-format off
#define BRIARTON_ACTIVITY_ENTITY_ATTRIBUTES(X) \
    X(communityID, setCommunityID, Text)          \
    X(systemAccountID, setSystemAccountID, Text)  \
    X(detailUrl, setDetailUrl, Text)              \
    X(serviceID, setServiceID, Text)              \
    X(title, setTitle, Text)                      \
    X(status, setStatus, Text)                    \
    X(statusDesc, setStatusDesc, Text)            \
    X(createTime, setCreateTime, Date)            \
    X(smallPicUrl, setSmallPicUrl, Text)          \
    X(bigPicUrl, setBigPicUrl, Text)
// clang-format on

namespace briarton {

// A community activity.
class ActivityEntity final : public ManagedObject {
    // Indices follow the list order: Attr::serviceID is 3 and Attr::count is 10.
    BRIARTON_DECLARE_ENTITY(ActivityEntity, BRIARTON_ACTIVITY_ENTITY_ATTRIBUTES)
};

}  // namespace briarton
