/*
 * Defines OpenDoorHistoryEntity's description, with openTime as its identifying attribute.
 */
#include "DataAccess/Entity/OpenDoorHistoryEntity.h"

namespace briarton {

BRIARTON_DEFINE_ENTITY(OpenDoorHistoryEntity, BRIARTON_OPEN_DOOR_HISTORY_ENTITY_ATTRIBUTES, openTime)

}  // namespace briarton
