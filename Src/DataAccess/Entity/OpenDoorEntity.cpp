/*
 * Defines OpenDoorEntity's description, with deviceId as its identifying attribute.
 */
#include "DataAccess/Entity/OpenDoorEntity.h"

namespace briarton {

BRIARTON_DEFINE_ENTITY(OpenDoorEntity, BRIARTON_OPEN_DOOR_ENTITY_ATTRIBUTES, deviceId)

}  // namespace briarton
