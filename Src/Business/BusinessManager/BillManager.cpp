#include "Business/BusinessManager/BillManager.h"

namespace briarton {

BillManager::BillManager(BusinessContext& context) : AbstractManager(context) {}

}  // namespace briarton
