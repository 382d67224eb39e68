/*
 * Lists a notice's nine attributes: seven text, sendTime a date, and isRead a number read back as
 * an optional integer. All nine are table columns.
 */
#pragma once

#include "DataAccess/Entity/EntityMacros.h"

// clang-format off
#define BRIARTON_NEWS_ENTITY_ATTRIBUTES(X) \
    X(systemAccountID, setSystemAccountID, Text)        \
    X(communityID, setCommunityID, Text)                \
    X(serviceID, setServiceID, Text)                    \
    X(title, setTitle, Text)                            \
    X(importantLevelCode, setImportantLevelCode, Text)  \
    X(url, setUrl, Text)                                \
    X(sendTime, setSendTime, Date)                      \
    X(introduction, setIntroduction, Text)              \
    X(isRead, setIsRead, Number)
// clang-format on

namespace briarton {

// A notice of the community.
class NewsEntity final : public ManagedObject {
    // serviceID is index 2 and Attr::count is 9.
    BRIARTON_DECLARE_ENTITY(NewsEntity, BRIARTON_NEWS_ENTITY_ATTRIBUTES)
};

}  // namespace briarton
