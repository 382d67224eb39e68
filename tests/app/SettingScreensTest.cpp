// The settings of the "我的" tab against the demo community: the push switch, the password change
// (kept for the next automatic login), the feedback form and the sign-out.
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "Platform/Qt/UIKit/Label.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Account/ModifyPasswordViewController.h"
#include "ViewController/Account/SettingRootViewController.h"
#include "ViewController/Account/SuggestionViewController.h"
#include "ViewController/CommonView/WebViewController.h"
#include "app/AccountScreenTest.h"
#include "support/StoreFaults.h"

namespace briarton::test {
namespace {

constexpr const char* kPushPath = "/ws/completeInfo/isPushMessage";
constexpr const char* kFeedbackPath = "/ws/systemfeedback/createSystemFeedbackInfo";
constexpr const char* kChangePasswordPath = "/ws/register/changePassword";

class SettingsScreen : public SignedInScreenTest {
protected:
    // Keeps the opened screen in settings, so a test that pops and reopens reads the new screen.
    SettingRootViewController* openSettings() { return settings = open(new SettingRootViewController); }
    ::testing::AssertionResult waitForPushReply() {
        // The UI-side push announcement means the reply was handled; pumpPending lets what its
        // handlers posted, such as the overlay's removal, run before the checks.
        if (pumpUntil([&] { return !pushReplies.received.empty(); })) {
            pumpPending();
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no push reply";
    }

    // Subscribed as the fixture is built, before any tap, so a quick reply is not missed.
    Announcements pushReplies{defaultNotificationCenter(), AccountAnnouncements::kPushMessage.ui()};
    SettingRootViewController* settings = nullptr;
};

TEST_F(SettingsScreen, TurningPushOffIsStoredAndShownNextTime) {
    openSettings();
    ASSERT_NE(settings->pushSwitch(), nullptr);
    // The demo account starts with push on, stored as "Y".
    EXPECT_TRUE(settings->pushSwitch()->isChecked());
    saveScreenshot(&window, QStringLiteral("settings"));

    QTest::mouseClick(settings->pushSwitch(), Qt::LeftButton);
    // The overlay shows from the tap until the reply, so the check right after the click sees it.
    EXPECT_TRUE(overlayShown());
    ASSERT_TRUE(waitForPushReply());
    EXPECT_EQ(sent(kPushPath, "canPush"), "N");
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(probe.alertMessage(), QString());
    EXPECT_EQ(storedAccount()->canPush(), "N");
    EXPECT_FALSE(settings->pushSwitch()->isChecked());

    navigation->popViewController(false);
    pumpPending();
    // A fresh settings screen reads the switch from the store, so it opens off.
    openSettings();
    EXPECT_FALSE(settings->pushSwitch()->isChecked());
}

TEST_F(SettingsScreen, ARefusedSwitchShowsTheReasonAndTheStoredValueAgain) {
    openSettings();
    // A success envelope whose updateResult is "1" is a refusal: its updateDescript becomes the
    // alert and the switch returns to the stored "Y".
    server.scriptReply(kPushPath, ScriptedReply{200, Envelope::success({{"updateResult", "1"},
                                                                         {"updateDescript", "设置失败"}}).body});
    QTest::mouseClick(settings->pushSwitch(), Qt::LeftButton);
    ASSERT_TRUE(waitForPushReply());
    EXPECT_EQ(probe.alertMessage(), QStringLiteral("设置失败"));
    EXPECT_EQ(storedAccount()->canPush(), "Y");
    EXPECT_TRUE(settings->pushSwitch()->isChecked());
    EXPECT_FALSE(overlayShown());
}

// The server took the choice, so the switch shows it; the phone could not keep it and says so in
// its log.
TEST_F(SettingsScreen, AChoiceTheStoreRefusesIsShownAndLogged) {
    openSettings();
    // The trigger aborts every update of SystemAccount, so storing the new choice fails while the
    // server still takes it.
    execOnStore(store, "CREATE TRIGGER refuse BEFORE UPDATE ON SystemAccount BEGIN SELECT RAISE(ABORT, 'full'); END");
    LogCapture log;
    QTest::mouseClick(settings->pushSwitch(), Qt::LeftButton);
    ASSERT_TRUE(waitForPushReply());
    EXPECT_EQ(sent(kPushPath, "canPush"), "N");
    EXPECT_FALSE(settings->pushSwitch()->isChecked());
    EXPECT_EQ(probe.alertMessage(), QString());
    EXPECT_NE(log.text().find("the push setting N was not stored on this phone"), std::string::npos) << log.text();
}

TEST_F(SettingsScreen, RowsOpenThePasswordChangeTheFeedbackAndTheAboutPage) {
    openSettings();
    // Rows 1, 2 and 3 are the password change, the feedback form and the about page; each is
    // popped without animation before the next row is tried.
    settings->didSelectRow(1);
    pumpPending();
    EXPECT_TRUE(qobject_cast<ModifyPasswordViewController*>(navigation->topViewController()));
    EXPECT_TRUE(navigation->topViewController()->hidesBottomBarWhenPushed());
    navigation->popViewController(false);
    settings->didSelectRow(2);
    pumpPending();
    EXPECT_TRUE(qobject_cast<SuggestionViewController*>(navigation->topViewController()));
    navigation->popViewController(false);
    settings->didSelectRow(3);
    pumpPending();
    auto* page = qobject_cast<WebViewController*>(navigation->topViewController());
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->webURL().endsWith(QStringLiteral("/about-us.html")));
    EXPECT_EQ(page->titleLabel()->text(), QStringLiteral("关于我们"));
}

// Opened with a click on its row, the feedback form shows its prompt: nothing of it has the focus.
TEST_F(SettingsScreen, TheFeedbackFormOpensWithItsPromptShowing) {
    // hasFocus reports focus only for a widget in the active window, so without an active window
    // the check below would pass whatever the form did.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    openSettings();
    // A real click on row 2, so the press and the focus go where they would under a mouse.
    clickAsAMouseWould(settings->tableView()->rowWidget({0, 2}));
    auto* feedback = waitForTopScreen<SuggestionViewController>(navigation);
    // Once the settings have gone from sight, where the focus they held went.
    ASSERT_TRUE(pumpUntil([&] { return settings->isHidden(); }));
    pumpPending();
    ASSERT_NE(feedback, nullptr);
    EXPECT_FALSE(feedback->textView()->hasFocus());
    // The prompt is shown as the text view's own text.
    EXPECT_EQ(feedback->textView()->toPlainText(), QStringLiteral("请填写你宝贵的意见"));
    saveScreenshot(&window, QStringLiteral("feedback-opened"));
}

TEST_F(SettingsScreen, SignOutAsksFirstAndCancelKeepsTheUser) {
    Announcements logout{defaultNotificationCenter(), AccountAnnouncements::kLogoutUI};
    openSettings();
    ASSERT_TRUE(probe.tap("logoutButton"));
    EXPECT_EQ(probe.alertMessage(), QStringLiteral("您确定退出吗？"));
    EXPECT_EQ(probe.alertButton(0), QStringLiteral("取消"));
    EXPECT_EQ(probe.alertButton(1), QStringLiteral("确定"));
    saveScreenshot(&window, QStringLiteral("settings-sign-out"));
    // Answering the first button, cancel, announces no logout; only the confirmed second tap does,
    // once.
    ASSERT_TRUE(probe.answerAlert(0));
    EXPECT_TRUE(logout.received.empty());

    ASSERT_TRUE(probe.tap("logoutButton"));
    ASSERT_TRUE(probe.answerAlert(1));
    EXPECT_EQ(logout.received.size(), 1u);
}

// ---- the feedback form

class FeedbackScreen : public SignedInScreenTest {
protected:
    FeedbackScreen() { screen = open(new SuggestionViewController); }
    ::testing::AssertionResult submitAndWait() {
        // Counting from before this submission lets one test submit more than once and wait for
        // each reply.
        const std::size_t before = replies.received.size();
        screen->submitSuggestion();
        if (pumpUntil([&] { return replies.received.size() > before; })) {
            pumpPending();
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no feedback reply";
    }

    Announcements replies{defaultNotificationCenter(), AccountAnnouncements::kSuggestion.ui()};
    SuggestionViewController* screen = nullptr;
};

TEST_F(FeedbackScreen, SendsTheTextAsTypedClosesAndThanks) {
    screen->textView()->setFocus();
    typeInto(screen->textView(), QStringLiteral("  电梯经常停在8楼 "));
    saveScreenshot(&window, QStringLiteral("feedback"));
    ASSERT_TRUE(submitAndWait());
    // The leading and trailing spaces typed above reach the server untrimmed.
    EXPECT_EQ(sent(kFeedbackPath, "content"), "  电梯经常停在8楼 ");
    // An accepted feedback closes the form back to the root and thanks with an alert.
    EXPECT_EQ(navigation->topViewController(), root);
    EXPECT_EQ(probe.alertMessage(), QStringLiteral("意见反馈成功"));
    EXPECT_FALSE(overlayShown());
}

TEST_F(FeedbackScreen, NothingIsSentWhileThePromptShowsOrTheTextIsEmpty) {
    EXPECT_EQ(screen->textView()->toPlainText(), QStringLiteral("请填写你宝贵的意见"));
    // The prompt counts as empty text: submitting with it showing alerts and sends nothing.
    screen->submitSuggestion();
    EXPECT_EQ(probe.alertMessage(), QStringLiteral("内容不能为空"));
    EXPECT_EQ(probe.alertButton(), QStringLiteral("确认"));
    probe.answerAlert();
    // Emptied and left: the prompt is back, and still nothing goes.
    screen->textView()->setFocus();
    // Focus clears the prompt; an empty submission then brings the prompt back and alerts again.
    EXPECT_TRUE(screen->textView()->toPlainText().isEmpty());
    screen->submitSuggestion();
    EXPECT_EQ(screen->textView()->toPlainText(), QStringLiteral("请填写你宝贵的意见"));
    EXPECT_EQ(probe.alertMessage(), QStringLiteral("内容不能为空"));
    // Lets any request a submission posted reach the server before the count is read.
    pumpPending();
    EXPECT_EQ(server.countOf(kFeedbackPath), 0u);
}

TEST_F(FeedbackScreen, ARefusedFeedbackShowsTheServersTextAndKeepsIt) {
    // createResult "1" in a success envelope is a refusal: its createDescript is the alert, and
    // the form stays with its text.
    server.scriptReply(kFeedbackPath, ScriptedReply{200, Envelope::success({{"createResult", "1"},
                                                                             {"createDescript", "内容含有敏感词"}}).body});
    screen->textView()->setFocus();
    typeInto(screen->textView(), QStringLiteral("意见"));
    ASSERT_TRUE(submitAndWait());
    EXPECT_EQ(probe.alertMessage(), QStringLiteral("内容含有敏感词"));
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_EQ(screen->textView()->toPlainText(), QStringLiteral("意见"));
}

// ---- the password change

class PasswordChangeScreen : public SignedInScreenTest {
protected:
    PasswordChangeScreen() { screen = open(new ModifyPasswordViewController); }
    // setText fills the fields directly, without typing, for the rule checks and the submissions.
    void fill(const char* oldPassword, const char* newPassword, const char* confirmation) {
        screen->oldPwdField()->setText(QString::fromUtf8(oldPassword));
        screen->newPwdField()->setText(QString::fromUtf8(newPassword));
        screen->ReNewPwdField()->setText(QString::fromUtf8(confirmation));
    }
    ::testing::AssertionResult submitAndWait() {
        screen->doModifyPasswordBtn();
        // Each test submits once, so the first reply is the one waited for.
        if (pumpUntil([&] { return !replies.received.empty(); })) {
            pumpPending();
            return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << "no reply";
    }

    Announcements replies{defaultNotificationCenter(), AccountAnnouncements::kModifyPassword.ui()};
    ModifyPasswordViewController* screen = nullptr;
};

TEST_F(PasswordChangeScreen, EveryPasswordIsMasked) {
    for (QLineEdit* field : {screen->oldPwdField(), screen->newPwdField(), screen->ReNewPwdField()}) {
        EXPECT_EQ(field->echoMode(), QLineEdit::Password) << field->objectName().toStdString();
    }
    // The confirmation's placeholder ends with a space.
    EXPECT_EQ(screen->ReNewPwdField()->placeholderText(), QStringLiteral("请再次输入新密码 "));
}

TEST_F(PasswordChangeScreen, ABrokenRuleSendsNothing) {
    // With a confirmation unlike the new password, the screen alerts about the mismatch and never
    // asks the server.
    fill("123456", "abc", "x");
    screen->doModifyPasswordBtn();
    EXPECT_EQ(probe.alertMessage(), QStringLiteral("输入两次新密码不同,请重新输入"));
    pumpPending();
    EXPECT_EQ(server.countOf(kChangePasswordPath), 0u);
}

TEST_F(PasswordChangeScreen, AChangeKeepsTheNewPasswordAndGoesBackOnTheTap) {
    fill(kDemoPassword, "n3wpass", "n3wpass");
    saveScreenshot(&window, QStringLiteral("password-change"));
    ASSERT_TRUE(submitAndWait());
    EXPECT_EQ(probe.alertMessage(), QStringLiteral("修改密码成功"));
    // The new password is stored, so the next automatic login uses it.
    EXPECT_EQ(storedAccount()->password(), "n3wpass");
    // No password in what the screens are told.
    EXPECT_FALSE(replies.received.front()->contains("newPassword"));
    EXPECT_FALSE(replies.received.front()->contains("oldPassword"));
    // The screen stays until the success alert is answered, then goes back to the root.
    EXPECT_EQ(navigation->topViewController(), screen);
    ASSERT_TRUE(probe.answerAlert());
    EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(PasswordChangeScreen, ARefusedChangeShowsTheReasonAndKeepsEverything) {
    // The server refuses a wrong old password: the store keeps the demo password, the fields keep
    // what was typed and the screen stays after the alert.
    fill("wrong", "n3wpass", "n3wpass");
    ASSERT_TRUE(submitAndWait());
    EXPECT_EQ(probe.alertMessage(), QStringLiteral("原密码错误"));
    EXPECT_EQ(storedAccount()->password(), kDemoPassword);
    EXPECT_EQ(screen->oldPwdField()->text(), QStringLiteral("wrong"));
    EXPECT_EQ(screen->newPwdField()->text(), QStringLiteral("n3wpass"));
    ASSERT_TRUE(probe.answerAlert());
    EXPECT_EQ(navigation->topViewController(), screen);
}

// ---- across a restart

class PasswordChangeAcrossARestart : public RestartedAppTest {};

TEST_F(PasswordChangeAcrossARestart, TheNextStartLogsInWithTheNewPassword) {
    ASSERT_TRUE(logIn(kDemoOwner, kDemoPassword));
    auto* settings = openOnCurrentTab(new SettingRootViewController);
    settings->didSelectRow(1);
    pumpPending();
    auto* change = qobject_cast<ModifyPasswordViewController*>(currentTab()->topViewController());
    ASSERT_NE(change, nullptr);
    // Typed into the fields and submitted with the button, as the user does.
    typeInto(change->oldPwdField(), QString::fromLatin1(kDemoPassword));
    typeInto(change->newPwdField(), QStringLiteral("n3wpass"));
    typeInto(change->ReNewPwdField(), QStringLiteral("n3wpass"));
    ASSERT_TRUE(probe().tap("submitButton"));
    ASSERT_TRUE(pumpUntil([&] { return probe().alertMessage() == QStringLiteral("修改密码成功"); }));
    ASSERT_TRUE(probe().answerAlert());

    // Cleared so the logins read below come from the restart alone.
    server.clearRequests();
    start();
    ASSERT_TRUE(waitForFourTabs());
    const auto logins = server.requestsTo(kLoginPath);
    ASSERT_FALSE(logins.empty());
    // The automatic login at the next start sent the changed password.
    EXPECT_EQ(logins.back().field("password"), "n3wpass");
}

}  // namespace
}  // namespace briarton::test
