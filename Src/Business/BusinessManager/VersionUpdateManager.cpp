#include "Business/BusinessManager/VersionUpdateManager.h"

namespace briarton {

VersionUpdateManager::VersionUpdateManager(BusinessContext& context) : AbstractManager(context) {}

}  // namespace briarton
