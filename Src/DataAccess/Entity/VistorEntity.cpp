/*
 * Defines VistorEntity's description, with serviceID as its identifying attribute.
 */
#include "DataAccess/Entity/VistorEntity.h"

namespace briarton {

BRIARTON_DEFINE_ENTITY(VistorEntity, BRIARTON_VISTOR_ENTITY_ATTRIBUTES, serviceID)

}  // namespace briarton
