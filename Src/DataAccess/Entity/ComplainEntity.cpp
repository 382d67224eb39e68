/*
 * Defines ComplainEntity's description, with complainID as its identifying attribute.
 */
#include "DataAccess/Entity/ComplainEntity.h"

namespace briarton {

BRIARTON_DEFINE_ENTITY(ComplainEntity, BRIARTON_COMPLAIN_ENTITY_ATTRIBUTES, complainID)

}  // namespace briarton
