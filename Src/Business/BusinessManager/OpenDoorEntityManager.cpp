#include "Business/BusinessManager/OpenDoorEntityManager.h"

namespace briarton {

OpenDoorEntityManager::OpenDoorEntityManager(BusinessContext& context) : AbstractManager(context) {}

}  // namespace briarton
