#include <gtest/gtest.h>

#include "AccountFixture.h"
#include "Business/BusinessManager.h"

namespace briarton {
namespace {

using test::Announcements;

// The login as the application runs it: through the registry, whose managers answer the login's
// follow-ups.
class RegistryLogin : public test::LocalAppTest {
protected:
    BusinessManager business{runtime.context()};
};

TEST_F(RegistryLogin, ASuccessfulLoginAsksForTheStartAdvertisementWithTheDefaultLevel) {
    Announcements startAd(center, "REQUEST_STARTAD_CONFIG_RESPONSE_UI");
    business.systemAccountManager().requestLoginWithTel("13800000001", "123456");
    ASSERT_TRUE(waitFor(startAd, 1));
    const auto sent = server.requestsTo("/ws/appconfig/findStartPageModuleList");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("settingLevel"), "03");
    EXPECT_EQ(sent[0].field("communityId"), "C001");
}

TEST_F(RegistryLogin, AFailedLoginAsksForNoAdvertisement) {
    Announcements login(center, "REQUEST_USER_LOGIN_RESPONSE_UI");
    business.systemAccountManager().requestLoginWithTel("13800000001", "wrong");
    ASSERT_TRUE(waitFor(login, 1));
    runtime.context().operationQueue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(server.countOf("/ws/appconfig/findStartPageModuleList"), 0u);
}

}  // namespace
}  // namespace briarton
