// A request answered "10004" (the login expired): the app logs in again by itself and the reply that
// reaches the screen carries the code alone. Every screen then asks the resident to send again, in
// words, and keeps what was typed; no alert stands empty.
#include <functional>

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "Foundation/ReplyResult.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Account/AccountForms.h"
#include "ViewController/Account/ModifyPasswordViewController.h"
#include "ViewController/Account/SuggestionViewController.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Home/ServiceAppointment/MatterForm.h"
#include "ViewController/Home/visitor/Logic/VisitorPassForm.h"
#include "ViewController/Home/visitor/VisitorRootViewController.h"
#include "ViewController/Tenement/Bill/BillQuery.h"
#include "ViewController/Tenement/Bill/BillRootViewController.h"
#include "app/AccountScreenTest.h"

namespace briarton::test {
namespace {

const QString kSendAgain = QStringLiteral("登录已失效，请重新提交");
constexpr const char* kExpired = R"({"error":"10004","errorMessage":"过期","data":{}})";
constexpr const char* kLoginPath = "/ws/register/checkLogin";

// What a reply says to the resident, by its shape.
TEST(ReplyText, AReplyWithOnlyTheCodeOfAnExpiredLoginAsksToSendAgain) {
    const struct {
        const char* name;
        Dict reply;
        const char* text;
    } cases[] = {
        {"only 10004", {{"ResultCode", "10004"}}, "登录已失效，请重新提交"},
        {"10004 with an empty text", {{"ResultCode", "10004"}, {"ResultDesc", ""}}, "登录已失效，请重新提交"},
        {"10004 with the server's own text", {{"ResultCode", "10004"}, {"ResultDesc", "请重新登录"}}, "请重新登录"},
        {"another refusal", {{"ResultCode", "1"}, {"ResultDesc", "原密码错误"}}, "原密码错误"},
        {"a success", {{"ResultCode", "0"}}, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(replyText(c.reply), c.text) << c.name;
    }
}

// The forms' own reply handling, which each screen shows as it is.
TEST(ReplyText, EveryFormSaysTheExpiredLoginInWords) {
    const Dict expired{{"ResultCode", "10004"}};
    BillQuery bill(QStringLiteral("2026-12"));
    VisitorPassForm visitor(VisitorPassForm::Account{}, "2026-12-15");
    const struct {
        const char* name;
        QString shown;
    } cases[] = {
        {"feedback and every screen that shows the reply's text", resultText(expired)},
        {"password change", AccountForms::passwordChangeReply(expired).alert.message},
        {"a check code", AccountForms::checkCodeReply(expired, AccountForms::CodeDescription::ResultDesc).alert.message},
        {"bill query", bill.onBill(expired).value_or(QStringLiteral("<nothing shown>"))},
        {"visitor pass", QString::fromStdString(visitor.invitationReply(expired).value_or("<nothing shown>"))},
        {"repair and complaint forms", MatterForm::onSubmitReply(expired).alert},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.shown, kSendAgain) << c.name;
    }
}

// The screens against a server whose reply asks for a new login.
class ExpiredLogin : public SignedInScreenTest {
protected:
    bool alertShows() const {
        auto* button = window.findChild<QAbstractButton*>(QStringLiteral("alertButton0"));
        return button && button->isVisible();
    }
};

struct ExpiredCase {
    const char* name;
    const char* path;
    std::function<BaseViewController*()> make;
    // Fills the form, once the screen has opened and settled, and sends it.
    std::function<void(BaseViewController*)> fillAndSend;
    // What the resident typed or chose, read back from the screen, and what it must still be.
    std::function<QString(BaseViewController*)> typed;
    QString kept;
};

template <class Widget = QWidget>
Widget* named(QWidget* in, const char* name) {
    return in->findChild<Widget*>(QString::fromLatin1(name));
}

TEST_F(ExpiredLogin, EveryFormSaysSoAndKeepsWhatWasTyped) {
    const ExpiredCase cases[] = {
        {"意见反馈", "/ws/systemfeedback/createSystemFeedbackInfo", [] { return new SuggestionViewController; },
         [](BaseViewController* screen) {
             auto* feedback = static_cast<SuggestionViewController*>(screen);
             feedback->textView()->setFocus();
             typeInto(feedback->textView(), QStringLiteral("电梯经常停在8楼"));
             feedback->submitSuggestion();
         },
         [](BaseViewController* screen) { return static_cast<SuggestionViewController*>(screen)->textView()->toPlainText(); },
         QStringLiteral("电梯经常停在8楼")},
        {"密码修改", "/ws/register/changePassword", [] { return new ModifyPasswordViewController; },
         [](BaseViewController* screen) {
             auto* password = static_cast<ModifyPasswordViewController*>(screen);
             password->oldPwdField()->setText(QString::fromUtf8(kDemoPassword));
             password->newPwdField()->setText(QStringLiteral("n3wpass"));
             password->ReNewPwdField()->setText(QStringLiteral("n3wpass"));
             password->doModifyPasswordBtn();
         },
         [](BaseViewController* screen) { return static_cast<ModifyPasswordViewController*>(screen)->newPwdField()->text(); },
         QStringLiteral("n3wpass")},
        {"物业账单 查询", "/ws/customerbillimport/findSelfCustomerBillImport", [] { return new BillRootViewController; },
         [](BaseViewController* screen) {
             auto* bill = static_cast<BillRootViewController*>(screen);
             QTest::mouseClick(named<QPushButton>(bill->tableView()->widget(), "queryButton"), Qt::LeftButton);
         },
         [](BaseViewController* screen) {
             auto* bill = static_cast<BillRootViewController*>(screen);
             return named<QLabel>(bill->tableView()->widget(), "houseLabel")->text();
         },
         QStringLiteral("1栋1单元101")},
        {"访客通行 生成二维码", "/ws/visitor/createVisitorInviteRecord", [] { return new VisitorRootViewController; },
         [](BaseViewController* screen) {
             named<QLineEdit>(screen, "inviteField")->setText(QStringLiteral("李雷"));
             QTest::mouseClick(named<QPushButton>(screen, "produceButton"), Qt::LeftButton);
         },
         [](BaseViewController* screen) { return named<QLineEdit>(screen, "inviteField")->text(); },
         QStringLiteral("李雷")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BaseViewController* screen = open(c.make());
        // The houses and the first bill the screens fetch by themselves have come.
        BusinessScreenTest::settle();
        const std::size_t logins = server.countOf(kLoginPath);
        server.scriptReply(c.path, ScriptedReply{200, kExpired});
        c.fillAndSend(screen);
        ASSERT_TRUE(pumpUntil([&] { return alertShows(); }));
        EXPECT_EQ(probe.alertMessage(), kSendAgain);
        EXPECT_EQ(navigation->topViewController(), screen);
        EXPECT_EQ(c.typed(screen), c.kept);
        EXPECT_TRUE(pumpUntil([&] { return server.countOf(kLoginPath) > logins; })) << "logged in again by itself";
        saveScreenshot(&window, QStringLiteral("expired-login-%1").arg(QString::fromUtf8(c.name).section(' ', 0, 0)));
        EXPECT_TRUE(probe.answerAlert());
        BusinessScreenTest::settle();
        navigation->popToRootViewController(false);
        pumpPending();
    }
}

}  // namespace
}  // namespace briarton::test
