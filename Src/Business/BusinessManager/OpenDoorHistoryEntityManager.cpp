#include "Business/BusinessManager/OpenDoorHistoryEntityManager.h"

namespace briarton {

OpenDoorHistoryEntityManager::OpenDoorHistoryEntityManager(BusinessContext& context) : AbstractManager(context) {}

}  // namespace briarton
