#pragma once

#include "DataAccess/Entity/EntityMacros.h"

// clang-format off
#define BRIARTON_OPEN_DOOR_ENTITY_ATTRIBUTES(X) \
    X(systemAccountID, setSystemAccountID, Text)  \
    X(communityID, setCommunityID, Text)          \
    X(deviceId, setDeviceId, Text)                \
    X(accessName, setAccessName, Text)            \
    X(accessTermEnd, setAccessTermEnd, Text)
// clang-format on

namespace briarton {

// A door that the account may open in its community, as the last login reply listed it.
class OpenDoorEntity final : public ManagedObject {
    BRIARTON_DECLARE_ENTITY(OpenDoorEntity, BRIARTON_OPEN_DOOR_ENTITY_ATTRIBUTES)
};

}  // namespace briarton
