/*
 * Defines NewsEntity's description, with serviceID as its identifying attribute.
 */
#include "DataAccess/Entity/NewsEntity.h"

namespace briarton {

BRIARTON_DEFINE_ENTITY(NewsEntity, BRIARTON_NEWS_ENTITY_ATTRIBUTES, serviceID)

}  // namespace briarton
