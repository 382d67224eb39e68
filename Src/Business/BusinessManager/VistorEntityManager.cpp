#include "Business/BusinessManager/VistorEntityManager.h"

namespace briarton {

VistorEntityManager::VistorEntityManager(BusinessContext& context) : AbstractManager(context) {}

}  // namespace briarton
