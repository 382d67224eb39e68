#include "Business/BusinessManager/HouseRentalManager.h"

namespace briarton {

HouseRentalManager::HouseRentalManager(BusinessContext& context) : AbstractManager(context) {}

}  // namespace briarton
