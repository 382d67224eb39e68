#include "support/CommunityServer/ActionFamilies.h"
#include "support/CommunityServer/CommunityServer.h"

namespace briarton::test {

void registerVisitorActions(CommunityServer& server) {}

}  // namespace briarton::test
