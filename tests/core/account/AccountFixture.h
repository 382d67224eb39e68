#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Business/BusinessManager/SystemAccountManager.h"
#include "DataAccess/Accessor/OpenDoorEntityAccessor.h"
#include "DataAccess/DataBaseManager.h"
#include "DataAccess/InMemorySecretStore.h"
#include "support/CommunityServer/LocalCommunity.h"
#include "support/TestSupport.h"

namespace briarton::test {

// Records what reaches the screens under one name, on the main thread.
class Announcements {
public:
    Announcements(NotificationCenter& center, const std::string& name)
        : observation_(center.addObserver(name, [this](const Notification& n) { received.push_back(n.userInfo); })) {}

    std::vector<UserInfo> received;

private:
    Observation observation_;
};

// The demo community on loopback, a store in a fresh folder, and the account manager over both.
class AccountTest : public ::testing::Test {
protected:
    ~AccountTest() override { runtime.shutdown(); }

    // Runs the main loop until the screens have got that many announcements.
    ::testing::AssertionResult waitFor(const Announcements& screen, std::size_t count) {
        if (loop.runUntil([&] { return screen.received.size() >= count; })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "only " << screen.received.size() << " of " << count << " arrived";
    }

    SystemAccountAccessor::Record account(const std::string& mobile) const {
        return manager.systemAccountWithUserID(mobile);
    }
    // Every stored door, of every account and community.
    static std::vector<std::shared_ptr<OpenDoorEntity>> allDoors() {
        return BaseAccessor::executeFetchRequest<OpenDoorEntity>(FetchRequest(OpenDoorEntity::entityDescription()))
            .value_or(std::vector<std::shared_ptr<OpenDoorEntity>>{});
    }

    CommunityServer server{CommunityServer::loadSeed(CommunityServer::demoSeedPath())};
    TemporaryDirectory directory;
    ManualMainLoop loop;
    NotificationCenter center;
    InMemorySecretStore secrets;
    DataBaseManager store{directory.path(), loop, secrets};
    BusinessRuntime runtime{loop, center, settingsFor(server)};
    SystemAccountManager manager{runtime.context()};
    Announcements loginScreen{center, "REQUEST_USER_LOGIN_RESPONSE_UI"};
};

}  // namespace briarton::test
