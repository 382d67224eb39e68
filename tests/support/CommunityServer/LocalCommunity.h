#pragma once

#include <gtest/gtest.h>

#include "Business/BusinessRuntime.h"
#include "Communication/ServiceSettings.h"
#include "Foundation/ManualMainLoop.h"
#include "Foundation/NotificationCenter.h"
#include "support/CommunityServer/CommunityServer.h"

namespace briarton::test {

// The app's server settings pointed at a local community server.
inline ServiceSettings settingsFor(const CommunityServer& server) {
    ServiceSettings settings;
    settings.serverBase = server.baseUrl();
    return settings;
}

// A fixture with the demo community served on a free loopback port and a business runtime (main
// loop, queues, session, server interface) whose settings point at it.
class LocalCommunityTest : public ::testing::Test {
protected:
    ~LocalCommunityTest() override { runtime.shutdown(); }

    CommunityServer server{CommunityServer::loadSeed(CommunityServer::demoSeedPath())};
    ManualMainLoop loop;
    NotificationCenter center;
    BusinessRuntime runtime{loop, center, settingsFor(server)};
    ServiceInterface& service = runtime.context().service;
};

}  // namespace briarton::test
