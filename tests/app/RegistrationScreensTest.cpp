// Registration and password reset reached from the login screen as a user reaches them, against the
// demo community (whose SMS check code is fixed), and the check-code button's countdown.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "Platform/Qt/UIKit/CheckBoxView.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "Platform/Qt/UIKit/Label.h"
#include "ViewController/Account/ForgetPasswordViewController.h"
#include "ViewController/Account/RegiterViewController.h"
#include "ViewController/Account/SelectCommunityAreaViewController.h"
#include "ViewController/Account/UserAuthenticationViewController.h"
#include "ViewController/Account/VerificationCodeButton.h"
#include "ViewController/CommonView/WebViewController.h"
#include "app/AccountScreenTest.h"

namespace briarton::test {
namespace {

// Server paths that the tests count or inspect, through server.countOf and server.requestsTo.
constexpr const char* kRegisterPath = "/ws/register/registerUser";
constexpr const char* kCodePath = "/ws/register/sendCheckCode";
constexpr const char* kResetPath = "/ws/register/updatePasswordForget";
// Used as the phone number for a registration and as the account name expected after it.
constexpr const char* kNewNumber = "13900000123";

TEST(VerificationCodeButtonTest, CountsDownFrom120AndRestartsOnASecondSuccess) {
    VerificationCodeButton button;
    EXPECT_EQ(button.text(), QStringLiteral("获取验证码"));
    // Starting disables the button and dims it to 0.8, but the label keeps its first text until
    // the first tick.
    button.startCountdown();
    EXPECT_FALSE(button.isEnabled());
    EXPECT_DOUBLE_EQ(button.alpha(), 0.8);
    EXPECT_EQ(button.text(), QStringLiteral("获取验证码"));
    // Each tick lowers the count by one, from 120 to 119 here.
    button.tick();
    EXPECT_EQ(button.text(), QStringLiteral("重新发送(119)"));
    for (int i = 0; i < 49; ++i) {
        button.tick();
    }
    // After 1 + 49 ticks the label reads 120 - 50 = 70.
    EXPECT_EQ(button.text(), QStringLiteral("重新发送(70)"));
    // Another success: the same timer starts again at 120.
    button.startCountdown();
    button.tick();
    EXPECT_EQ(button.text(), QStringLiteral("重新发送(119)"));
    for (int i = 0; i < 119; ++i) {
        button.tick();
    }
    // After 1 + 119 ticks the count is 0, and the button stays disabled until one more tick.
    EXPECT_EQ(button.text(), QStringLiteral("重新发送(0)"));
    EXPECT_FALSE(button.isEnabled());
    // Tick 121 ends the countdown: the button is enabled again, the alpha is back to 1.0 and the
    // label has no number.
    button.tick();
    EXPECT_TRUE(button.isEnabled());
    EXPECT_FALSE(button.isCounting());
    EXPECT_DOUBLE_EQ(button.alpha(), 1.0);
    EXPECT_EQ(button.text(), QStringLiteral("重新发送"));
}

// The application from its login screen, nobody logged in.
class FromTheLoginScreen : public RestartedAppTest {
protected:
    // Taps a login-screen button by object name, lets the pending work run, then returns the
    // pushed screen; qobject_cast gives nullptr if the top screen is of another type.
    template <typename Screen>
    Screen* tapOnLogin(const char* button) {
        EXPECT_TRUE(probe().tap(button)) << button;
        pumpPending();
        return qobject_cast<Screen*>(loginNavigation()->topViewController());
    }
    RegiterViewController* openRegistration() { return tapOnLogin<RegiterViewController>("registerButton"); }
    // Picks the first community of the first city in the community search.
    void pickCommunity(RegiterViewController* registration) {
        // Pushes the community search onto the login navigation.
        registration->onCommunityRowClicked();
        pumpPending();
        auto* search = qobject_cast<SelectCommunityAreaViewController*>(loginNavigation()->topViewController());
        ASSERT_NE(search, nullptr);
        EXPECT_EQ(search->titleLabel()->text(), QStringLiteral("请选择小区"));
        // The communities load asynchronously, so the test waits for at least one section before
        // choosing one.
        ASSERT_TRUE(pumpUntil([&] { return search->numberOfSections() > 0; }));
        search->didSelectRowAtIndexPath(0, 0);
        // Choosing a row should pop the search and return to the registration screen.
        ASSERT_TRUE(pumpUntil([&] { return loginNavigation()->topViewController() == registration; }));
    }
    ::testing::AssertionResult waitForCountdown(VerificationCodeButton* button) {
        // Returns an AssertionResult, so that on failure the message carries any alert that was
        // shown instead of the countdown.
        if (pumpUntil([&] { return button->isCounting(); })) {
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no countdown; alert: " << probe().alertMessage().toStdString();
    }
};

TEST_F(FromTheLoginScreen, ANewNumberRegistersWithTheCheckCodeAndLandsLoggedIn) {
    RegiterViewController* registration = openRegistration();
    ASSERT_NE(registration, nullptr);
    EXPECT_EQ(registration->verifiCodeField()->placeholderText(), QStringLiteral("请输入验证吗"));
    pickCommunity(registration);
    EXPECT_EQ(registration->communityLab()->text(), QStringLiteral("翠湖花园"));

    typeInto(registration->telField(), QString::fromLatin1(kNewNumber));
    // A quick second tap, before the reply, sends no second text.
    QTest::mouseClick(registration->passWordCode(), Qt::LeftButton);
    QTest::mouseClick(registration->passWordCode(), Qt::LeftButton);
    ASSERT_TRUE(waitForCountdown(registration->passWordCode()));
    EXPECT_EQ(server.countOf(kCodePath), 1u);
    typeInto(registration->verifiCodeField(), QString::fromLatin1(ActionSupport::kFixedCheckCode));
    typeInto(registration->passWdField(), QStringLiteral("pass123"));
    // Lets layout and paint finish before the screenshot.
    settle();
    saveScreenshot(app->window(), QStringLiteral("registration"));
    ASSERT_TRUE(probe().tap("submitButton"));

    // The registration goes on into a login; the four tabs show that it succeeded.
    ASSERT_TRUE(waitForFourTabs());
    EXPECT_EQ(probe().alertMessage(), QStringLiteral("恭喜,注册成功!"));
    ASSERT_TRUE(sessionAccount());
    EXPECT_EQ(sessionAccount()->accountName(), kNewNumber);
    const auto registered = server.requestsTo(kRegisterPath);
    ASSERT_EQ(registered.size(), 1u);
    // The request carries the id of the community picked in the search.
    EXPECT_EQ(registered.front().field("communityID"), "C001");
}

// The messages of the alerts up in the window, oldest first.
QStringList alertsShown(QWidget* window) {
    // Only visible alerts are listed; any hidden ones left among the window's children are
    // skipped.
    QStringList shown;
    for (const uikit::AlertView* alert : window->findChildren<uikit::AlertView*>()) {
        if (alert->isVisible()) {
            shown << alert->message();
        }
    }
    return shown;
}

TEST_F(FromTheLoginScreen, ARegistrationWhoseLoginIsRefusedTellsTheSuccessFirstThenTheRefusal) {
    RegiterViewController* registration = openRegistration();
    ASSERT_NE(registration, nullptr);
    pickCommunity(registration);
    typeInto(registration->telField(), QString::fromLatin1(kNewNumber));
    QTest::mouseClick(registration->passWordCode(), Qt::LeftButton);
    ASSERT_TRUE(waitForCountdown(registration->passWordCode()));
    typeInto(registration->verifiCodeField(), QString::fromLatin1(ActionSupport::kFixedCheckCode));
    typeInto(registration->passWdField(), QStringLiteral("pass123"));
    // Only the login that follows the registration is refused, with result code "1" and a message
    // from the server.
    server.scriptReply(kLoginPath, ScriptedReply{200, Envelope::failure("1", "账号审核中，暂不能登录").body});
    ASSERT_TRUE(probe().tap("submitButton"));

    ASSERT_TRUE(pumpUntil([&] { return server.countOf(kLoginPath) == 1; })) << "no login after the registration";
    // The progress overlay going away marks the end of the login attempt.
    ASSERT_TRUE(pumpUntil([&] { return !uikit::ProgressOverlay::of(loginNavigation()); })) << "the login ended";
    pumpPending();
    // Only the success alert is up at first; the refusal appears only after it is answered.
    EXPECT_EQ(alertsShown(app->window()), QStringList{QStringLiteral("恭喜,注册成功!")});
    ASSERT_TRUE(probe().answerAlert());
    EXPECT_EQ(alertsShown(app->window()), QStringList{QStringLiteral("账号审核中，暂不能登录")});
    ASSERT_TRUE(probe().answerAlert());
    EXPECT_TRUE(alertsShown(app->window()).isEmpty());
    EXPECT_EQ(loginNavigation()->topViewController(), login()) << "back on the login screen";
    // The login screen comes back with the registered number already filled in.
    EXPECT_EQ(login()->nameField()->text(), QString::fromLatin1(kNewNumber));
}

TEST_F(FromTheLoginScreen, ABindingWhoseLoginIsRefusedTellsTheSuccessFirstThenTheRefusal) {
    // Binding needs a logged-in session, so the test logs in first and opens the form on the
    // current tab.
    ASSERT_TRUE(logIn("13800000005", "555555"));
    auto* form = openOnCurrentTab(new UserAuthenticationViewController);
    // Waits for the three ways to load before making any choice.
    ASSERT_TRUE(pumpUntil([&] { return form->model().wayCount() == 3; }));
    // The third value is the house's id; the first two are the labels shown.
    form->didSelectedForCommunity({QStringLiteral("1栋"), QStringLiteral("3栋1单元302"), QStringLiteral("H006")});
    QTest::mouseClick(form->findChild<QAbstractButton*>(QStringLiteral("identity2")), Qt::LeftButton);
    auto* phone = form->findChild<QLineEdit*>(QStringLiteral("telField"));
    ASSERT_NE(phone, nullptr);
    QTest::keyClicks(phone, QStringLiteral("13800000008"));
    server.scriptReply(kLoginPath, ScriptedReply{200, Envelope::failure("1", "账号审核中，暂不能登录").body});
    // The earlier logIn has already counted one login, so the test counts from this baseline.
    const std::size_t logins = server.countOf(kLoginPath);
    QTest::mouseClick(form->findChild<QAbstractButton*>(QStringLiteral("submitButton")), Qt::LeftButton);

    ASSERT_TRUE(pumpUntil([&] { return server.countOf(kLoginPath) == logins + 1; })) << "no login after the binding";
    // The refused login brings back the login screen.
    ASSERT_TRUE(pumpUntil([&] { return login() != nullptr; })) << "the refused login shows the login screen";
    pumpPending();
    EXPECT_EQ(alertsShown(app->window()), QStringList{QStringLiteral("身份验证成功")});
    ASSERT_TRUE(probe().answerAlert());
    EXPECT_EQ(alertsShown(app->window()), QStringList{QStringLiteral("账号审核中，暂不能登录")});
}

TEST_F(FromTheLoginScreen, ARefusedCodeShowsTheServersTextAndStartsNoCountdown) {
    RegiterViewController* registration = openRegistration();
    ASSERT_NE(registration, nullptr);
    // This number is already registered, so the code request is refused.
    typeInto(registration->telField(), QString::fromLatin1(kDemoOwner));
    QTest::mouseClick(registration->passWordCode(), Qt::LeftButton);
    // The button is disabled while the code request is pending.
    EXPECT_FALSE(registration->passWordCode()->isEnabled()) << "takes a second tap while the code is asked";
    ASSERT_TRUE(pumpUntil([&] { return !probe().alertMessage().isEmpty(); }));
    EXPECT_EQ(probe().alertMessage(), QStringLiteral("该手机号已注册"));
    EXPECT_FALSE(registration->passWordCode()->isCounting());
    EXPECT_TRUE(registration->passWordCode()->isEnabled()) << "the refusal leaves no way to ask again";
}

TEST_F(FromTheLoginScreen, AWrongCodeIsRefusedAndEverythingTypedStays) {
    RegiterViewController* registration = openRegistration();
    ASSERT_NE(registration, nullptr);
    pickCommunity(registration);
    typeInto(registration->telField(), QString::fromLatin1(kNewNumber));
    // A code other than the fixed one, which the server refuses.
    typeInto(registration->verifiCodeField(), QStringLiteral("000000"));
    typeInto(registration->passWdField(), QStringLiteral("pass123"));
    ASSERT_TRUE(probe().tap("submitButton"));
    ASSERT_TRUE(pumpUntil([&] { return !probe().alertMessage().isEmpty(); }));
    EXPECT_EQ(probe().alertMessage(), QStringLiteral("验证码错误"));
    EXPECT_EQ(loginNavigation()->topViewController(), registration);
    EXPECT_EQ(registration->telField()->text(), QString::fromLatin1(kNewNumber));
    EXPECT_EQ(registration->verifiCodeField()->text(), QStringLiteral("000000"));
    EXPECT_EQ(registration->passWdField()->text(), QStringLiteral("pass123"));
    pumpPending();
    // The refusal leaves nobody logged in.
    EXPECT_FALSE(app->isLoggedIn());
}

TEST_F(FromTheLoginScreen, TheRulesComeFirstAndTheTermsOpenTheirPage) {
    RegiterViewController* registration = openRegistration();
    ASSERT_NE(registration, nullptr);
    // With nothing filled in, the first rule checked is the choice of community.
    ASSERT_TRUE(probe().tap("submitButton"));
    EXPECT_EQ(probe().alertMessage(), QStringLiteral("请选择小区"));
    probe().answerAlert();
    pickCommunity(registration);
    typeInto(registration->telField(), QString::fromLatin1(kNewNumber));
    typeInto(registration->verifiCodeField(), QStringLiteral("1"));
    typeInto(registration->passWdField(), QStringLiteral("p"));
    // The terms box starts checked, so this click unchecks it.
    QTest::mouseClick(registration->termsBox(), Qt::LeftButton);
    EXPECT_FALSE(registration->termsBox()->isChecked());
    ASSERT_TRUE(probe().tap("submitButton"));
    EXPECT_EQ(probe().alertMessage(), QStringLiteral("请同意使用条款和隐私条款"));
    probe().answerAlert();
    pumpPending();
    // None of the refused submissions reached the server.
    EXPECT_EQ(server.countOf(kRegisterPath), 0u);

    ASSERT_TRUE(probe().tap("termsButton"));
    pumpPending();
    auto* page = qobject_cast<WebViewController*>(loginNavigation()->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("使用条款和隐私条款"));
    // The terms page is identified by its URL ending and its title.
    EXPECT_TRUE(page->webURL().endsWith(QStringLiteral("/app-privacy.html")));
}

TEST_F(FromTheLoginScreen, AForgottenPasswordIsResetAndTheNewOneLogsIn) {
    auto* reset = tapOnLogin<ForgetPasswordViewController>("forgetPasswordButton");
    ASSERT_NE(reset, nullptr);
    EXPECT_EQ(reset->titleLabel()->text(), QStringLiteral("重置密码"));
    typeInto(reset->accountField(), QString::fromLatin1(kDemoOwner));
    // The reset asks for a code for an existing account, so a countdown must start.
    QTest::mouseClick(reset->passWordCode(), Qt::LeftButton);
    ASSERT_TRUE(waitForCountdown(reset->passWordCode()));
    typeInto(reset->codeField(), QString::fromLatin1(ActionSupport::kFixedCheckCode));
    typeInto(reset->newPwdField(), QStringLiteral("n3wpass"));
    typeInto(reset->ReNewPwdField(), QStringLiteral("n3wpass"));
    settle();
    saveScreenshot(app->window(), QStringLiteral("password-reset"));
    ASSERT_TRUE(probe().tap("submitButton"));
    ASSERT_TRUE(pumpUntil([&] { return !probe().alertMessage().isEmpty(); }));
    // A successful reset alert has a title; the refusal below has none.
    EXPECT_EQ(probe().alertTitle(), QStringLiteral("重置结果"));
    EXPECT_EQ(probe().alertMessage(), QStringLiteral("重置密码成功"));
    ASSERT_TRUE(probe().answerAlert());
    // Answering the success alert returns to the login screen.
    ASSERT_TRUE(pumpUntil([&] { return loginNavigation()->topViewController() == login(); }));

    // Logging in with the new password proves the reset took effect.
    ASSERT_TRUE(logIn(kDemoOwner, "n3wpass"));
}

TEST_F(FromTheLoginScreen, ARefusedResetShowsTheServersTextAndKeepsTheFields) {
    auto* reset = tapOnLogin<ForgetPasswordViewController>("forgetPasswordButton");
    ASSERT_NE(reset, nullptr);
    typeInto(reset->accountField(), QString::fromLatin1(kDemoOwner));
    typeInto(reset->newPwdField(), QStringLiteral("n3wpass"));
    typeInto(reset->ReNewPwdField(), QStringLiteral("n3wpass"));
    // No code typed: it is sent empty, and the server refuses it.
    ASSERT_TRUE(probe().tap("submitButton"));
    ASSERT_TRUE(pumpUntil([&] { return !probe().alertMessage().isEmpty(); }));
    EXPECT_EQ(probe().alertMessage(), QStringLiteral("验证码错误"));
    EXPECT_TRUE(probe().alertTitle().isEmpty());
    const auto sent = server.requestsTo(kResetPath);
    ASSERT_EQ(sent.size(), 1u);
    // An empty code field is sent as an empty checkCode, not left out.
    EXPECT_EQ(sent.front().field("checkCode"), "");
    ASSERT_TRUE(probe().answerAlert());
    EXPECT_EQ(loginNavigation()->topViewController(), reset);
    EXPECT_EQ(reset->newPwdField()->text(), QStringLiteral("n3wpass"));
    // No code was requested in this test.
    EXPECT_EQ(server.countOf(kCodePath), 0u);
}

}  // namespace
}  // namespace briarton::test
