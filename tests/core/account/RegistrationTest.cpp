/*
 * Covers registration, check-code requests, password reset and the service-phone list, each
 * announced under its own name and checked on the dictionary a screen receives. The checkCode
 * helper reads the code the test server recorded under "<purpose>:<mobile>", so a test can send
 * the right code without any message being delivered.
 */
#include <gtest/gtest.h>

#include "Business/Announcements/AccountAnnouncements.h"
#include "AccountFixture.h"

namespace briarton {
namespace {

using test::AccountTest;
using test::Announcements;

class Registration : public AccountTest {
protected:
    std::string checkCode(const std::string& purpose, const std::string& mobile) {
        std::string code;
        // Read inside withState; the helper returns an empty string when no code has been issued
        // for that purpose and number.
        server.withState([&](test::CommunityState& state) {
            code = state.data["checkCodes"].value(purpose + ":" + mobile, "");
        });
        return code;
    }
};

TEST_F(Registration, ACheckCodeThenRegistrationGiveTheLoginScreenTheNumberAndPassword) {
    Announcements codeScreen(center, AccountAnnouncements::kVerifyCode.ui());
    Announcements registerScreen(center, AccountAnnouncements::kRegisterInfo.ui());

    // Registering before any code was requested is refused. The announcement echoes all four
    // request fields, with registerResult "1" and the server's text under registerDescript.
    manager.requestRegisterInfoWithtel("13900000009", "C001", "000000", "pw-9");
    ASSERT_TRUE(waitFor(registerScreen, 1));
    EXPECT_EQ(*registerScreen.received[0],
              (Dict{{"registerMobile", "13900000009"}, {"communityID", "C001"}, {"checkCode", "000000"},
                    {"userPassword", "pw-9"}, {"ResultCode", "0"}, {"registerResult", "1"},
                    {"registerDescript", "验证码错误"}}));

    manager.requestVerifyCodeWithTel("13900000009");
    ASSERT_TRUE(waitFor(codeScreen, 1));
    EXPECT_EQ(codeScreen.received[0]->value("sendResult", ""), "0");
    manager.requestRegisterInfoWithtel("13900000009", "C001", checkCode("register", "13900000009"), "pw-9");
    ASSERT_TRUE(waitFor(registerScreen, 2));
    EXPECT_EQ(registerScreen.received[1]->value("registerResult", ""), "0");
    // A successful registration carries no ResultDesc.
    EXPECT_FALSE(registerScreen.received[1]->contains("ResultDesc"));

    // The login uses the number and password taken back from the registration announcement; a
    // newly registered account logs in with checkType "04".
    manager.requestLoginWithTel(registerScreen.received[1]->value("registerMobile", ""),
                                registerScreen.received[1]->value("userPassword", ""));
    ASSERT_TRUE(waitFor(loginScreen, 1));
    EXPECT_EQ(loginScreen.received[0]->value("loginResult", ""), "0");
    EXPECT_EQ(loginScreen.received[0]->value("checkType", ""), "04");
}

TEST_F(Registration, AResetPasswordIsKeptForTheAccountThatLoggedInHere) {
    manager.requestLoginWithTel("13800000001", "123456");
    ASSERT_TRUE(waitFor(loginScreen, 1));
    Announcements codeScreen(center, AccountAnnouncements::kForgetPasswordForCode.ui());
    Announcements resetScreen(center, AccountAnnouncements::kForgetPassword.ui());

    // The forget-password code is issued under its own purpose, "forget", separate from
    // registration codes.
    manager.requestForgetPassWordForCodeWithTel("13800000001");
    ASSERT_TRUE(waitFor(codeScreen, 1));
    manager.requestForgetPassWordWithTel("13800000001", checkCode("forget", "13800000001"), "reset-1");
    ASSERT_TRUE(waitFor(resetScreen, 1));
    EXPECT_EQ(*resetScreen.received[0], (Dict{{"ResultCode", "0"}, {"updateResult", "0"}, {"ResultDesc", "密码已重置"}}));
    EXPECT_EQ(account("13800000001")->password(), "reset-1");

    // A reset with a wrong code is refused with updateResult "1".
    manager.requestForgetPassWordWithTel("13800000001", "wrong", "reset-2");
    ASSERT_TRUE(waitFor(resetScreen, 2));
    EXPECT_EQ(resetScreen.received[1]->value("updateResult", ""), "1");
    EXPECT_EQ(account("13800000001")->password(), "reset-1") << "a refused reset keeps the password";
}

// With no login there is no community, so the request is sent with no form fields at all.
TEST_F(Registration, ServicePhonesBeforeAnyLoginSendNoCommunity) {
    Announcements phoneScreen(center, AccountAnnouncements::kCallCenterList.ui());
    manager.requestCallCenterList();
    ASSERT_TRUE(waitFor(phoneScreen, 1));
    const auto sent = server.requestsTo("/ws/register/getServicePhone");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].fields.empty());
}

}  // namespace
}  // namespace briarton
