#include "Business/BusinessManager/ComplainEntityManager.h"

namespace briarton {

ComplainEntityManager::ComplainEntityManager(BusinessContext& context) : AbstractManager(context) {}

}  // namespace briarton
