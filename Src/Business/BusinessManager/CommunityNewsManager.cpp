#include "Business/BusinessManager/CommunityNewsManager.h"

namespace briarton {

CommunityNewsManager::CommunityNewsManager(BusinessContext& context) : AbstractManager(context) {}

}  // namespace briarton
