/*
 * Checks that a shop token asked for after a phone login is stored on the account manager, and
 * that a failed token request clears it while the shop screen still gets an announcement. The
 * fixture puts the community server, a shop token server behind test certificates, a store in a
 * temporary folder and the business runtime together. The test moves only by running the manual
 * main loop until the expected number of announcements has arrived.
 */
#include <gtest/gtest.h>

#include "Business/Announcements/AccountAnnouncements.h"
#include "AccountFixture.h"
#include "support/CommunityServer/ShopTokenServer.h"
#include "support/TestCertificates.h"

namespace briarton {
namespace {

using test::Announcements;

// The shop token after a login: it is kept in the session, and a failure empties it but still
// reaches the shop screens.
class ShoppingToken : public ::testing::Test {
protected:
    // Shutting the runtime down in the destructor body means it stops while the loop, center,
    // store and servers, destroyed only afterwards, are still alive.
    ~ShoppingToken() override { runtime.shutdown(); }

    // Called from the initializer of runtime, so it relies on community, certificates and shop
    // being declared, and so constructed, above runtime.
    ServiceSettings settings() const {
        ServiceSettings settings = test::settingsFor(community);
        settings.shopTokenBase = shop.baseUrl();
        settings.caFile = certificates.caFile();
        return settings;
    }

    test::CommunityServer community{test::CommunityServer::loadSeed(test::CommunityServer::demoSeedPath())};
    test::TestCertificates certificates;
    test::ShopTokenServer shop{certificates};
    test::TemporaryDirectory directory;
    ManualMainLoop loop;
    NotificationCenter center;
    InMemorySecretStore secrets;
    DataBaseManager store{directory.path(), loop, secrets};
    BusinessRuntime runtime{loop, center, settings()};
    SystemAccountManager manager{runtime.context()};
    Announcements shopScreen{center, AccountAnnouncements::kShoppingToken.ui()};
    Announcements loginScreen{center, AccountAnnouncements::kLogin.ui()};
};

TEST_F(ShoppingToken, IsKeptAfterAGrantAndEmptiedAfterAFailure) {
    // The login must have been announced before the token request, because the token is expected
    // to be the one the shop server gives for this phone number.
    manager.requestLoginWithTel("13800000001", "123456");
    ASSERT_TRUE(loop.runUntil([&] { return loginScreen.received.size() == 1; }));

    manager.requestShoppingToken();
    ASSERT_TRUE(loop.runUntil([&] { return shopScreen.received.size() == 1; }));
    EXPECT_EQ(manager.curShoppingAccountToken(), test::ShopTokenServer::tokenFor("13800000001"));

    // A scripted 500 with an empty body makes the next token request fail; the second announcement
    // must then carry ResultCode "500" and the token must be empty.
    shop.scriptReply(500, "");
    manager.requestShoppingToken();
    ASSERT_TRUE(loop.runUntil([&] { return shopScreen.received.size() == 2; }));
    EXPECT_EQ(manager.curShoppingAccountToken(), "");
    EXPECT_EQ(shopScreen.received[1]->value("ResultCode", ""), "500");
}

}  // namespace
}  // namespace briarton
