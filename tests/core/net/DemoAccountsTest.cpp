// The demo accounts the README lists are what it says they are: each finds the certified houses its
// role promises, so that every screen of `make run` has something real to show for it.
#include <gtest/gtest.h>

#include "support/CommunityServer/LocalCommunity.h"

namespace briarton::test {
namespace {

struct DemoAccount {
    const char* who;
    const char* mobile;
    const char* password;
    const char* checkType;  // of the certified houses; null: none
};

class DemoAccounts : public LocalCommunityTest, public ::testing::WithParamInterface<DemoAccount> {};

TEST_P(DemoAccounts, FindTheCertifiedHousesTheirRolePromises) {
    const DemoAccount& account = GetParam();
    ASSERT_TRUE(logInThroughService(account.mobile, account.password));
    const auto houses = service.requestRegisterHouseListWithDic(std::nullopt);
    ASSERT_TRUE(houses && houses->contains("objectArray")) << (houses ? houses->dump() : "no reply");
    const Dict& list = houses->at("objectArray");
    if (!account.checkType) {
        EXPECT_TRUE(list.empty()) << list.dump();
        return;
    }
    bool found = false;
    for (const Dict& house : list) {
        found = found || (house.value("checkType", "") == account.checkType && !house.value("houseId", "").empty());
    }
    EXPECT_TRUE(found) << list.dump();
}

INSTANTIATE_TEST_SUITE_P(Readme, DemoAccounts,
                         ::testing::Values(DemoAccount{"owner", kDemoOwner, kDemoPassword, "01"},
                                           DemoAccount{"tenant", kDemoTenant, kDemoTenantPassword, "03"},
                                           DemoAccount{"unbound", "13800000004", "888888", nullptr}),
                         [](const auto& info) { return std::string(info.param.who); });

}  // namespace
}  // namespace briarton::test
