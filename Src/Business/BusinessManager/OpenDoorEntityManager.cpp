/*
 * Binds doors_ to sessionScope_, declared just before it so it exists first.
 */
#include "Business/BusinessManager/OpenDoorEntityManager.h"

namespace briarton {

OpenDoorEntityManager::OpenDoorEntityManager(BusinessContext& context)
    : AbstractManager(context), sessionScope_(context.session), doors_(sessionScope_) {}

}  // namespace briarton
