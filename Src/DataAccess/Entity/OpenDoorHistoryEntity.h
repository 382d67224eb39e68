#pragma once

#include "DataAccess/Entity/EntityMacros.h"

// clang-format off
#define BRIARTON_OPEN_DOOR_HISTORY_ENTITY_ATTRIBUTES(X) \
    X(systemAccountID, setSystemAccountID, Text)  \
    X(communityID, setCommunityID, Text)          \
    X(deviceId, setDeviceId, Text)                \
    X(base64String, setBase64String, Text)        \
    X(openTime, setOpenTime, Date)                \
    X(openType, setOpenType, Text)                \
    X(userType, setUserType, Text)
// clang-format on

namespace briarton {

// One door opening made on this phone, kept for upload; found again by its exact openTime.
class OpenDoorHistoryEntity final : public ManagedObject {
    BRIARTON_DECLARE_ENTITY(OpenDoorHistoryEntity, BRIARTON_OPEN_DOOR_HISTORY_ENTITY_ATTRIBUTES)
};

}  // namespace briarton
