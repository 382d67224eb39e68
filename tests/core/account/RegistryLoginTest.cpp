/*
 * Runs a login through BusinessManager on the LocalAppTest runtime, so that the other managers
 * react to the login the way they do in the application. A successful login is followed by a
 * start-advertisement request; a refused one is not.
 */
#include <gtest/gtest.h>

#include "Business/Announcements/ConfigAnnouncements.h"
#include "Business/Announcements/AccountAnnouncements.h"
#include "AccountFixture.h"
#include "Business/BusinessManager.h"

namespace briarton {
namespace {

using test::Announcements;

// The login as the application runs it: through the registry, whose managers answer the login's
// follow-ups.
class RegistryLogin : public test::LocalAppTest {
protected:
    // Built from the fixture's runtime context, so it shares that runtime's server and
    // notification center.
    BusinessManager business{runtime.context()};
};

TEST_F(RegistryLogin, ASuccessfulLoginAsksForTheStartAdvertisementWithTheDefaultLevel) {
    Announcements startAd(center, ConfigAnnouncements::kStartAdConfig.ui());
    business.systemAccountManager().requestLoginWithTel("13800000001", "123456");
    ASSERT_TRUE(waitFor(startAd, 1));
    const auto sent = server.requestsTo("/ws/appconfig/findStartPageModuleList");
    ASSERT_EQ(sent.size(), 1u);
    // "03" is the level sent when nothing else has chosen one; the community comes from the login
    // reply.
    EXPECT_EQ(sent[0].field("settingLevel"), "03");
    EXPECT_EQ(sent[0].field("communityId"), "C001");
}

TEST_F(RegistryLogin, AFailedLoginAsksForNoAdvertisement) {
    Announcements login(center, AccountAnnouncements::kLogin.ui());
    business.systemAccountManager().requestLoginWithTel("13800000001", "wrong");
    ASSERT_TRUE(waitFor(login, 1));
    // Waits for every queued operation, so any follow-up request would already have reached the
    // server before the count is taken.
    runtime.context().operationQueue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(server.countOf("/ws/appconfig/findStartPageModuleList"), 0u);
}

}  // namespace
}  // namespace briarton
