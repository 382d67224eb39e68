/*
 * Defines ActivityEntity's description, with serviceID as its identifying attribute.
 */
#include "DataAccess/Entity/ActivityEntity.h"

namespace briarton {

BRIARTON_DEFINE_ENTITY(ActivityEntity, BRIARTON_ACTIVITY_ENTITY_ATTRIBUTES, serviceID)

}  // namespace briarton
