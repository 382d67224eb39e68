#include "Business/BusinessManager/ActivityEntityManager.h"

namespace briarton {

ActivityEntityManager::ActivityEntityManager(BusinessContext& context) : AbstractManager(context) {}

}  // namespace briarton
