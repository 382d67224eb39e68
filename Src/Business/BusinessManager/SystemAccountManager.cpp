#include "Business/BusinessManager/SystemAccountManager.h"

namespace briarton {

SystemAccountManager::SystemAccountManager(BusinessContext& context) : AbstractManager(context) {}

}  // namespace briarton
