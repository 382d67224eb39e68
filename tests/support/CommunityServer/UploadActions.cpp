#include "support/CommunityServer/ActionFamilies.h"
#include "support/CommunityServer/CommunityServer.h"

namespace briarton::test {

void registerUploadActions(CommunityServer& server) {}

}  // namespace briarton::test
