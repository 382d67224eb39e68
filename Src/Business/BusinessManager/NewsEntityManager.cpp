#include "Business/BusinessManager/NewsEntityManager.h"

namespace briarton {

NewsEntityManager::NewsEntityManager(BusinessContext& context) : AbstractManager(context) {}

}  // namespace briarton
