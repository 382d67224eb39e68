#pragma once

#include "Foundation/Dict.h"

namespace briarton::test {

class CommunityServer;

// The configuration (modules, rows, ads, dictionaries...) a server holds unless its seed brings its
// own, with "{origin}" where the server's origin goes.
Dict defaultConfigurationOfServers();

// Each family of server actions registers its handlers from its own file.
void registerAccountActions(CommunityServer& server);
void registerHouseActions(CommunityServer& server);
void registerUploadActions(CommunityServer& server);
void registerConfigActions(CommunityServer& server);
void registerNewsActions(CommunityServer& server);
void registerReportActions(CommunityServer& server);
void registerVisitorActions(CommunityServer& server);
void registerDoorRecordActions(CommunityServer& server);
void registerRentalActions(CommunityServer& server);

inline void registerActionFamilies(CommunityServer& server) {
    registerAccountActions(server);
    registerHouseActions(server);
    registerUploadActions(server);
    registerConfigActions(server);
    registerNewsActions(server);
    registerReportActions(server);
    registerVisitorActions(server);
    registerDoorRecordActions(server);
    registerRentalActions(server);
}

}  // namespace briarton::test
