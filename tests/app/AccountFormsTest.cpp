// What the account forms decide before anything is sent, and what each reply tells the user: the
// first broken rule wins, with its own text and button, misspellings included.
#include <string>

#include <gtest/gtest.h>

#include "ViewController/Account/AccountForms.h"

namespace briarton::test {
namespace {

using AccountForms::CodeDescription;

// One rule check and what the test expects of it. The check is made when the suite's parameter
// list is built, not inside the test body.
struct RuleCase {
    const char* label;
    FormCheck check;
    const char* message;  // nullptr: the form is sent
    // The expected button text, read only when message is set.
    const char* button;
};

// Gives each instance its label as the test name, so within a suite the labels must be unique and
// made of letters, digits and underscores.
std::string nameOf(const ::testing::TestParamInfo<RuleCase>& info) { return info.param.label; }

class FormRules : public ::testing::TestWithParam<RuleCase> {};

// Runs once for every RuleCase of every suite below.
TEST_P(FormRules, TheFirstBrokenRuleIsShownWithItsButton) {
    const RuleCase& c = GetParam();
    // With no expected message, the check must be empty. The streamed message is only built when
    // the expectation fails, and then the check holds a value, so the dereference is reached only
    // in that case.
    if (!c.message) {
        EXPECT_FALSE(c.check) << c.check->message.toStdString();
        return;
    }
    // ASSERT ends the test here, so the lines below never dereference an empty check.
    ASSERT_TRUE(c.check);
    EXPECT_EQ(c.check->message, QString::fromUtf8(c.message));
    EXPECT_EQ(c.check->button, QString::fromUtf8(c.button));
    // Every rule case expects an empty title, unlike the reset reply below.
    EXPECT_TRUE(c.check->title.isEmpty());
}

// Eleven, ten and twelve digits: the accepted length and one on either side of it.
const QString k11 = QStringLiteral("13900000001");
const QString k10 = QStringLiteral("1390000000");
const QString k12 = QStringLiteral("139000000011");
// Eleven characters of any kind pass the length rule.
const QString k11Chinese = QStringLiteral("一二三四五六七八九十壹");

// The first argument decides the 请选择小区 message, and it wins even with every other field empty.
// Phone length comes next. The code comes before the password, and the terms come last: NoCode and
// NoPassword untick the terms yet still show their own message. The code and password messages
// take 确认, the others 确定.
INSTANTIATE_TEST_SUITE_P(
    Registration, FormRules,
    ::testing::Values(
        RuleCase{"AllEmpty", AccountForms::checkRegistration(false, "", "", "", true), "请选择小区", "确定"},
        RuleCase{"ShortPhone", AccountForms::checkRegistration(true, k10, "1", "p", true), "输入正确的手机号", "确定"},
        RuleCase{"LongPhone", AccountForms::checkRegistration(true, k12, "1", "p", true), "输入正确的手机号", "确定"},
        RuleCase{"NoCode", AccountForms::checkRegistration(true, k11, "", "", false), "请输入验证码", "确认"},
        RuleCase{"NoPassword", AccountForms::checkRegistration(true, k11, "1", "", false), "请输入密码", "确认"},
        RuleCase{"TermsUnticked", AccountForms::checkRegistration(true, k11, "1", "p", false),
                 "请同意使用条款和隐私条款", "确定"},
        RuleCase{"AnyElevenCharacters", AccountForms::checkRegistration(true, k11Chinese, "1", "p", true), nullptr,
                 nullptr}),
    nameOf);

// The phone rule comes before both passwords, with all three fields wrong. An empty new password
// is reported even when a confirmation is typed. The two are compared only once both are
// non-empty, and their lengths play no part.
INSTANTIATE_TEST_SUITE_P(
    PasswordReset, FormRules,
    ::testing::Values(
        RuleCase{"ShortPhoneBeforePasswords", AccountForms::checkPasswordReset(k10, "", ""), "输入正确的手机号",
                 "确定"},
        RuleCase{"NoNewPassword", AccountForms::checkPasswordReset(k11, "", "abc"), "请输入新密码", "确认"},
        RuleCase{"NoConfirmation", AccountForms::checkPasswordReset(k11, "abc", ""), "再次输入确认新密码", "确认"},
        RuleCase{"Different", AccountForms::checkPasswordReset(k11, "abc", "abd"), "输入两次新密码不同,请重新输入",
                 "确认"},
        // A one-character confirmation is compared like any other.
        RuleCase{"DifferentOneCharacter", AccountForms::checkPasswordReset(k11, "abc", "x"),
                 "输入两次新密码不同,请重新输入", "确认"},
        RuleCase{"Equal", AccountForms::checkPasswordReset(k11, "abc", "abc"), nullptr, nullptr},
        RuleCase{"EqualOneCharacter", AccountForms::checkPasswordReset(k11, "a", "a"), nullptr, nullptr}),
    nameOf);

// Old password, new password and confirmation are checked in that order, with no phone rule in
// this form.
INSTANTIATE_TEST_SUITE_P(
    PasswordChange, FormRules,
    ::testing::Values(
        RuleCase{"AllEmpty", AccountForms::checkPasswordChange("", "", ""), "请输入旧密码", "确认"},
        RuleCase{"NoNewPassword", AccountForms::checkPasswordChange("old", "", ""), "请输入新密码", "确认"},
        RuleCase{"NoConfirmation", AccountForms::checkPasswordChange("old", "new", ""), "再次输入确认新密码", "确认"},
        RuleCase{"DifferentOneCharacter", AccountForms::checkPasswordChange("old", "new", "n"),
                 "输入两次新密码不同,请重新输入", "确认"},
        RuleCase{"Sent", AccountForms::checkPasswordChange("old", "new", "new"), nullptr, nullptr}),
    nameOf);

// The old number must have eleven characters before anything else is looked at, but the submit
// only needs the new number to be non-empty: ShortNewNumberIsSent passes a ten-digit new number.
// The length of a new number is enforced by checkCodeRequest, the rule for the code button.
INSTANTIATE_TEST_SUITE_P(
    PhoneChange, FormRules,
    ::testing::Values(
        RuleCase{"OldNumberNotEleven", AccountForms::checkPhoneChange(k10, k11, "1"), "输入正确的手机号", "确定"},
        RuleCase{"NoNewNumber", AccountForms::checkPhoneChange(k11, "", "1"), "请输入新号码", "确认"},
        RuleCase{"NoCode", AccountForms::checkPhoneChange(k11, k10, ""), "请输入验证码", "确认"},
        // The submit only asks for a new number; the code button asks for eleven characters.
        RuleCase{"ShortNewNumberIsSent", AccountForms::checkPhoneChange(k11, k10, "1"), nullptr, nullptr},
        RuleCase{"CodeButtonShortNumber", AccountForms::checkCodeRequest(k10), "输入正确的手机号", "确定"},
        RuleCase{"CodeButtonElevenCharacters", AccountForms::checkCodeRequest(k11), nullptr, nullptr}),
    nameOf);

// checkOwnerIdentity has its own phone message, with a full-width comma and an exclamation mark,
// unlike the 输入正确的手机号 of the other forms. An identity of 0 is reported as none chosen, and 3
// passes. checkAccountStep asks again with 请再次输入密码 and reports a mismatch without 新, unlike the
// reset and change forms.
INSTANTIATE_TEST_SUITE_P(
    StepRegistration, FormRules,
    ::testing::Values(
        RuleCase{"OwnerPhoneShort", AccountForms::checkOwnerIdentity(k10, 1), "手机不合法，请重新输入!", "确定"},
        RuleCase{"NoIdentity", AccountForms::checkOwnerIdentity(k11, 0), "请选择注册身份", "确定"},
        RuleCase{"OwnerChecked", AccountForms::checkOwnerIdentity(k11, 3), nullptr, nullptr},
        RuleCase{"AccountPhoneShort", AccountForms::checkAccountStep(k10, "1", "p", "p"), "输入正确的手机号", "确定"},
        RuleCase{"AccountNoCode", AccountForms::checkAccountStep(k11, "", "p", "p"), "请输入验证码", "确认"},
        RuleCase{"AccountNoPassword", AccountForms::checkAccountStep(k11, "1", "", ""), "请输入密码", "确认"},
        RuleCase{"AccountNoConfirmation", AccountForms::checkAccountStep(k11, "1", "p", ""), "请再次输入密码", "确认"},
        RuleCase{"AccountDifferent", AccountForms::checkAccountStep(k11, "1", "p", "q"), "输入两次密码不同,请重新输入",
                 "确认"},
        RuleCase{"AccountSent", AccountForms::checkAccountStep(k11, "1", "p", "p"), nullptr, nullptr}),
    nameOf);

// Fixes a braced list of pairs as a Dict before it reaches the reply functions, whose parameter
// the NoReplyAtAll case fills with nullptr.
Dict reply(Dict values) { return values; }

// A reply check's outcome and what the user should see. A nullptr message skips the message
// comparison, but the title is always compared, so an empty title must really be empty.
struct ReplyCase {
    const char* label;
    ReplyOutcome outcome;
    bool succeeded;
    const char* message;
    const char* title;
};

class FormReplies : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(FormReplies, SayWhatHappened) {
    const ReplyCase& c = GetParam();
    EXPECT_EQ(c.outcome.succeeded, c.succeeded);
    if (c.message) {
        EXPECT_EQ(c.outcome.alert.message, QString::fromUtf8(c.message));
    }
    EXPECT_EQ(c.outcome.alert.title, QString::fromUtf8(c.title));
    // Every reply's alert is answered with 确定, whatever the outcome.
    EXPECT_EQ(c.outcome.alert.button, QStringLiteral("确定"));
}

// A reply with ResultCode -1: each reply function given it reports failure and shows its
// ResultDesc.
const Dict kTransportFailure = {{"ResultCode", "-1"}, {"ResultDesc", "网络请求失败，请重试"}};

// A refused code shows sendDescript or ResultDesc, as the CodeDescription argument picks. No reply
// at all fails with an empty message. Only the successful reset carries a title, 重置结果. Each
// refusal shows the description key supplied for that reply: registerDescript for registration,
// updateDescript for password change, and ResultDesc for reset and number change.
INSTANTIATE_TEST_SUITE_P(
    Replies, FormReplies,
    ::testing::Values(
        ReplyCase{"CodeSent",
                  AccountForms::checkCodeReply(reply({{"ResultCode", "0"}, {"sendResult", "0"}}),
                                               CodeDescription::SendDescript),
                  true, nullptr, ""},
        ReplyCase{"CodeRefusedShowsSendDescript",
                  AccountForms::checkCodeReply(
                      reply({{"ResultCode", "0"}, {"sendResult", "1"}, {"sendDescript", "该手机号已注册"}}),
                      CodeDescription::SendDescript),
                  false, "该手机号已注册", ""},
        ReplyCase{"CodeTransportFailure",
                  AccountForms::checkCodeReply(reply(kTransportFailure), CodeDescription::SendDescript), false,
                  "网络请求失败，请重试", ""},
        ReplyCase{"CodeRefusedShowsResultDesc",
                  AccountForms::checkCodeReply(
                      reply({{"ResultCode", "0"}, {"sendResult", "1"}, {"ResultDesc", "该手机号未注册"}}),
                      CodeDescription::ResultDesc),
                  false, "该手机号未注册", ""},
        ReplyCase{"NoReplyAtAll", AccountForms::checkCodeReply(nullptr, CodeDescription::SendDescript), false, "",
                  ""},
        ReplyCase{"Registered",
                  AccountForms::registrationReply(reply({{"ResultCode", "0"}, {"registerResult", "0"}})), true,
                  "恭喜,注册成功!", ""},
        ReplyCase{"RegistrationRefused",
                  AccountForms::registrationReply(
                      reply({{"ResultCode", "0"}, {"registerResult", "1"}, {"registerDescript", "验证码错误"}})),
                  false, "验证码错误", ""},
        ReplyCase{"RegistrationFailed", AccountForms::registrationReply(reply(kTransportFailure)), false,
                  "网络请求失败，请重试", ""},
        ReplyCase{"Reset", AccountForms::passwordResetReply(reply({{"ResultCode", "0"}, {"updateResult", "0"}})),
                  true, "重置密码成功", "重置结果"},
        ReplyCase{"ResetRefused",
                  AccountForms::passwordResetReply(
                      reply({{"ResultCode", "0"}, {"updateResult", "1"}, {"ResultDesc", "验证码错误"}})),
                  false, "验证码错误", ""},
        ReplyCase{"Changed", AccountForms::passwordChangeReply(reply({{"ResultCode", "0"}, {"updateResult", "0"}})),
                  true, "修改密码成功", ""},
        ReplyCase{"ChangeRefused",
                  AccountForms::passwordChangeReply(
                      reply({{"ResultCode", "0"}, {"updateResult", "1"}, {"updateDescript", "原密码错误"}})),
                  false, "原密码错误", ""},
        ReplyCase{"ChangeFailed", AccountForms::passwordChangeReply(reply(kTransportFailure)), false,
                  "网络请求失败，请重试", ""},
        ReplyCase{"NumberChanged", AccountForms::phoneChangeReply(reply({{"ResultCode", "0"}, {"updateResult", "0"}})),
                  true, "修改号码成功,请重新登录", ""},
        ReplyCase{"NumberChangeRefused",
                  AccountForms::phoneChangeReply(
                      reply({{"ResultCode", "0"}, {"updateResult", "1"}, {"ResultDesc", "验证码错误"}})),
                  false, "验证码错误", ""}),
    [](const ::testing::TestParamInfo<ReplyCase>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace briarton::test
