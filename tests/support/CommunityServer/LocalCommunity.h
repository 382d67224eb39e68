#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Business/BusinessRuntime.h"
#include "Communication/ServiceSettings.h"
#include "DataAccess/DataBaseManager.h"
#include "DataAccess/InMemorySecretStore.h"
#include "Foundation/ManualMainLoop.h"
#include "Foundation/NotificationCenter.h"
#include "support/CommunityServer/CommunityServer.h"
#include "support/TestSupport.h"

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

// Records what reaches the screens under one name, on the main thread.
class Announcements {
public:
    Announcements(NotificationCenter& center, const std::string& name)
        : observation_(center.addObserver(name, [this](const Notification& n) { received.push_back(n.userInfo); })) {}

    std::vector<UserInfo> received;

private:
    Observation observation_;
};

// The demo community on loopback, a store in a fresh folder (secrets in memory) and a business
// runtime pointed at the server: what managers need to run the whole road in a test.
class LocalAppTest : public ::testing::Test {
protected:
    ~LocalAppTest() override { runtime.shutdown(); }

    // Runs the main loop until the screens have got that many announcements.
    ::testing::AssertionResult waitFor(const Announcements& screen, std::size_t count) {
        if (loop.runUntil([&] { return screen.received.size() >= count; })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "only " << screen.received.size() << " of " << count << " arrived";
    }

    CommunityServer server{CommunityServer::loadSeed(CommunityServer::demoSeedPath())};
    TemporaryDirectory directory;
    ManualMainLoop loop;
    NotificationCenter center;
    InMemorySecretStore secrets;
    DataBaseManager store{directory.path(), loop, secrets};
    BusinessRuntime runtime{loop, center, settingsFor(server)};
};

}  // namespace briarton::test
