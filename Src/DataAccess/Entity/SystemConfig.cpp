/*
 * Defines SystemConfig's description, with key as its identifying attribute.
 */
#include "DataAccess/Entity/SystemConfig.h"

namespace briarton {

BRIARTON_DEFINE_ENTITY(SystemConfig, BRIARTON_SYSTEM_CONFIG_ATTRIBUTES, key)

}  // namespace briarton
