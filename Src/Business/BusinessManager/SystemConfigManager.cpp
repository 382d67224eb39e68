#include "Business/BusinessManager/SystemConfigManager.h"

namespace briarton {

SystemConfigManager::SystemConfigManager(BusinessContext& context) : AbstractManager(context) {}

}  // namespace briarton
