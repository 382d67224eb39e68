#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Business/BusinessRuntime.h"
#include "Communication/ServiceSettings.h"
#include "Communication/Session.h"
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

// The demo owner, the password the demo seed gives that account and the owner's community.
inline constexpr const char* kDemoOwner = "13800000001";
inline constexpr const char* kDemoPassword = "123456";
// The demo tenant, who rents in the owner's community and has published eleven listings, and the
// password the seed gives that account.
inline constexpr const char* kDemoTenant = "13800000002";
inline constexpr const char* kDemoTenantPassword = "654321";
// Where the app logs in.
inline constexpr const char* kLoginPath = "/ws/register/checkLogin";
inline constexpr const char* kDemoCommunity = "C001";

// A token that the server has just issued for the account; the account's older token stops
// working.
inline std::string issueToken(CommunityServer& server, const std::string& account) {
    std::string token;
    server.withState([&](CommunityState& state) { token = state.issueToken(account); });
    return token;
}

// The session as a login reply of the account in the community would leave it, with a token the
// server accepts.
inline void signIn(CommunityServer& server, Session& session, const std::string& account,
                   const std::string& community) {
    const std::string token = issueToken(server, account);
    session.update([&](SessionValues& v) {
        v.userID = account;
        v.communityID = community;
        v.token = token;
    });
}

// Records what reaches the screens under one name, on the main thread.
class Announcements {
public:
    Announcements(NotificationCenter& center, const std::string& name)
        : observation_(center.addObserver(name, [this](const Notification& n) { received.push_back(n.userInfo); })) {}

    std::vector<UserInfo> received;

private:
    Observation observation_;
};

// Runs the main loop until the screens have got that many announcements.
inline ::testing::AssertionResult waitForAnnouncements(ManualMainLoop& loop, const Announcements& screen,
                                                       std::size_t count) {
    if (loop.runUntil([&] { return screen.received.size() >= count; })) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "only " << screen.received.size() << " of " << count << " arrived";
}

// A fixture with the demo community served on a free loopback port and a business runtime (main
// loop, queues, session, server interface) whose settings point at it.
class LocalCommunityTest : public ::testing::Test {
protected:
    ~LocalCommunityTest() override { runtime.shutdown(); }

    // Only the token of the account in the session, as the requests of the server interface need it.
    void useTokenOf(const std::string& account) {
        const std::string token = issueToken(server, account);
        runtime.context().session.update([&](SessionValues& v) { v.token = token; });
    }
    // Logs the account in through the server interface and keeps the token it got; the server then
    // forgets the requests so far, so a test sees only its own.
    ::testing::AssertionResult logInThroughService(const std::string& mobile = kDemoOwner,
                                                   const std::string& password = kDemoPassword) {
        const auto login = service.requestLoginWithDic(Dict{{"mobileNo", mobile}, {"password", password}});
        if (!login || !login->contains("token") || !login->at("token").is_string()) {
            return ::testing::AssertionFailure() << "no token for " << mobile << ": "
                                                 << (login ? login->dump() : std::string("no reply"));
        }
        const std::string token = login->at("token");
        runtime.context().session.update([&](SessionValues& v) { v.token = token; });
        server.clearRequests();
        return ::testing::AssertionSuccess();
    }

    CommunityServer server{CommunityServer::loadSeed(CommunityServer::demoSeedPath())};
    ManualMainLoop loop;
    NotificationCenter center;
    BusinessRuntime runtime{loop, center, settingsFor(server)};
    ServiceInterface& service = runtime.context().service;
};

// The demo community on loopback, a store in a fresh folder (secrets in memory) and a business
// runtime pointed at the server: what managers need to run the whole road in a test.
class LocalAppTest : public ::testing::Test {
protected:
    ~LocalAppTest() override { runtime.shutdown(); }

    ::testing::AssertionResult waitFor(const Announcements& screen, std::size_t count) {
        return waitForAnnouncements(loop, screen, count);
    }

    void signIn(const std::string& account, const std::string& community) {
        test::signIn(server, runtime.context().session, account, community);
    }
    // The user moves to another community while the account and its token stay.
    void switchCommunity(const std::string& community) {
        runtime.context().session.update([&](SessionValues& v) { v.communityID = community; });
    }

    // The app stops and starts again over the store in the folder; the workers and the session
    // stay as they are.
    // The store closes only once no operation uses it: a reply still being handled (the start
    // advertisement's, after a login) would otherwise reach a closed store.
    void restartStore(const std::filesystem::path& folder) {
        CustomOperationQueue& queue = runtime.context().operationQueue;
        loop.runUntil([&] { return loop.runUntilIdle() == 0 && queue.isIdle() && loop.runUntilIdle() == 0; });
        store.reset();
        store.emplace(folder, loop, secrets);
    }

    CommunityServer server{CommunityServer::loadSeed(CommunityServer::demoSeedPath())};
    TemporaryDirectory directory;
    ManualMainLoop loop;
    NotificationCenter center;
    InMemorySecretStore secrets;
    std::optional<DataBaseManager> store{std::in_place, directory.path(), loop, secrets};
    BusinessRuntime runtime{loop, center, settingsFor(server)};
};

// LocalAppTest with the demo owner signed in to the owner's community.
class SignedInAppTest : public LocalAppTest {
protected:
    SignedInAppTest() { signIn(kDemoOwner, kDemoCommunity); }
};

}  // namespace briarton::test
