// Every form's submission against a server that holds its reply, a check code's request too: while
// the request runs the form shows the waiting overlay, its button takes no tap, and a second
// submission (a second tap, or Enter reaching the same handler) sends nothing; the reply ends all of
// it.
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "Platform/Qt/UIKit/AlertView.h"
#include "Platform/Qt/UIKit/NavigationItem.h"
#include "ViewController/Account/AccountFormView.h"
#include "ViewController/Account/ForgetPasswordViewController.h"
#include "ViewController/Account/ModifyTelViewController.h"
#include "ViewController/Account/RegiterForThridViewController.h"
#include "ViewController/Account/RegiterViewController.h"
#include "ViewController/Account/VerificationCodeButton.h"
#include "ViewController/Account/ModifyInformationViewController.h"
#include "ViewController/Account/ModifyPasswordViewController.h"
#include "ViewController/Account/NewRelevanceHouseViewController.h"
#include "ViewController/Account/SuggestionViewController.h"
#include "ViewController/Account/UserAuthenticationViewController.h"
#include "ViewController/Home/ServiceAppointment/AppraiseViewController.h"
#include "ViewController/Home/ServiceAppointment/NewComplainViewController.h"
#include "ViewController/Home/visitor/VisitorRootViewController.h"
#include "ViewController/Tenement/Bill/BillRootViewController.h"
#include "app/AccountScreenTest.h"

namespace briarton::test {
namespace {

struct SubmitCase {
    const char* name;
    // The server action the submission sends.
    const char* path;
    std::function<BaseViewController*()> make;
    // What the form waits for before it can be filled (nothing: nothing).
    std::function<bool(BaseViewController&)> ready;
    std::function<void(BaseViewController&)> fill;
    // The button the user taps.
    std::function<QWidget*(BaseViewController&)> button;
    // The submission as Enter or any other way to the same handler reaches it.
    std::function<void(BaseViewController&)> submit;
    // A check code's button counts down after the code is sent, and takes no tap until then.
    bool countsDown = false;
};

void PrintTo(const SubmitCase& c, std::ostream* out) { *out << c.name; }

template <class Screen>
Screen& as(BaseViewController& screen) {
    return *qobject_cast<Screen*>(&screen);
}

QWidget* named(BaseViewController& screen, const char* name) {
    return screen.findChild<QWidget*>(QString::fromLatin1(name));
}

QWidget* barButton(BaseViewController& screen) { return screen.navigationItem()->rightView(); }

const SubmitCase kCases[] = {
    {"PasswordChange", "/ws/register/changePassword", [] { return new ModifyPasswordViewController; }, nullptr,
     [](BaseViewController& s) {
         auto& form = as<ModifyPasswordViewController>(s);
         form.oldPwdField()->setText(QString::fromLatin1(kDemoPassword));
         form.newPwdField()->setText(QStringLiteral("654321"));
         form.ReNewPwdField()->setText(QStringLiteral("654321"));
     },
     [](BaseViewController& s) { return named(s, "submitButton"); },
     [](BaseViewController& s) { as<ModifyPasswordViewController>(s).doModifyPasswordBtn(); }},
    {"PasswordReset", "/ws/register/updatePasswordForget", [] { return new ForgetPasswordViewController; }, nullptr,
     [](BaseViewController& s) {
         auto& form = as<ForgetPasswordViewController>(s);
         form.accountField()->setText(QString::fromLatin1(kDemoOwner));
         form.codeField()->setText(QString::fromLatin1(ActionSupport::kFixedCheckCode));
         form.newPwdField()->setText(QStringLiteral("654321"));
         form.ReNewPwdField()->setText(QStringLiteral("654321"));
     },
     [](BaseViewController& s) { return named(s, "submitButton"); },
     [](BaseViewController& s) { as<ForgetPasswordViewController>(s).onSubmitClicked(); }},
    {"Feedback", "/ws/systemfeedback/createSystemFeedbackInfo", [] { return new SuggestionViewController; }, nullptr,
     [](BaseViewController& s) { typeInto(as<SuggestionViewController>(s).textView(), QStringLiteral("电梯常停")); },
     [](BaseViewController& s) { return named(s, "submitButton"); },
     [](BaseViewController& s) { as<SuggestionViewController>(s).submitSuggestion(); }},
    {"PersonalInformation", "/ws/completeInfo/savePersonalInfo",
     [] {
         auto* edit = new ModifyInformationViewController;
         edit->setDicInfo({{"submitValue", "nickName"}, {"hintValue", "请输入昵称"}});
         return edit;
     },
     nullptr, [](BaseViewController& s) { as<ModifyInformationViewController>(s).textField()->setText(QStringLiteral("新昵称")); },
     barButton, [](BaseViewController& s) { as<ModifyInformationViewController>(s).onNavigationRightButtonClicked(nullptr); }},
    {"HouseAccount", "/ws/completeInfo/addUserAccount",
     [] {
         auto* add = new NewRelevanceHouseViewController;
         add->setHouseId(QStringLiteral("H001"));
         return add;
     },
     nullptr,
     [](BaseViewController& s) {
         auto& add = as<NewRelevanceHouseViewController>(s);
         add.phoneField()->setText(QStringLiteral("13900000009"));
         QTest::mouseClick(add.findChild<QAbstractButton*>(QStringLiteral("identity2")), Qt::LeftButton);
     },
     barButton, [](BaseViewController& s) { as<NewRelevanceHouseViewController>(s).onNavigationRightButtonClicked(nullptr); }},
    {"Binding", "/ws/completeInfo/userCheckedHouseAuto", [] { return new UserAuthenticationViewController; },
     [](BaseViewController& s) { return as<UserAuthenticationViewController>(s).model().wayCount() == 3; },
     [](BaseViewController& s) {
         auto& form = as<UserAuthenticationViewController>(s);
         form.didSelectedForCommunity({QStringLiteral("1栋"), QStringLiteral("3栋1单元302"), QStringLiteral("H006")});
         QTest::mouseClick(form.findChild<QAbstractButton*>(QStringLiteral("identity2")), Qt::LeftButton);
         QTest::keyClicks(form.findChild<QLineEdit*>(QStringLiteral("telField")), QStringLiteral("13800000008"));
     },
     [](BaseViewController& s) { return named(s, "submitButton"); },
     [](BaseViewController& s) { as<UserAuthenticationViewController>(s).submit(); }},
    {"Complaint", "/ws/matter/createPublicCustomerMatter", [] { return new NewComplainViewController; }, nullptr,
     [](BaseViewController& s) {
         auto& form = as<NewComplainViewController>(s);
         form.selectType({{"code", "100001"}, {"value", "公共设施"}, {"type", "10001"}});
         form.descTv()->setPlainText(QStringLiteral("路灯不亮"));
     },
     [](BaseViewController& s) { return static_cast<QWidget*>(as<NewComplainViewController>(s).submitButton()); },
     [](BaseViewController& s) { as<NewComplainViewController>(s).submit(); }},
    {"Appraisal", "/ws/matter/createMatterOpinion",
     [] {
         auto* appraisal = new AppraiseViewController;
         appraisal->pushEntity(QStringLiteral("M900"));
         return appraisal;
     },
     [](BaseViewController& s) { return as<AppraiseViewController>(s).numberOfRows() == 4; },
     [](BaseViewController& s) { QTest::mouseClick(as<AppraiseViewController>(s).levelBox(0), Qt::LeftButton); },
     [](BaseViewController& s) { return named(s, "submitAppraiseButton"); },
     [](BaseViewController& s) { as<AppraiseViewController>(s).submitAppraiseBtn(); }},
    {"VisitorPass", "/ws/visitor/createVisitorInviteRecord", [] { return new VisitorRootViewController; },
     [](BaseViewController& s) {
         const auto& form = as<VisitorRootViewController>(s).form();
         return form && form->houseDic().has_value();
     },
     [](BaseViewController& s) { s.findChild<QLineEdit*>(QStringLiteral("inviteField"))->setText(QStringLiteral("李雷")); },
     [](BaseViewController& s) { return named(s, "produceButton"); },
     [](BaseViewController& s) { as<VisitorRootViewController>(s).produceBtn(); }},
    {"BillQuery", "/ws/customerbillimport/findSelfCustomerBillImport", [] { return new BillRootViewController; },
     [](BaseViewController& s) { return as<BillRootViewController>(s).query().houseDic().has_value(); }, nullptr,
     [](BaseViewController& s) { return named(s, "queryButton"); },
     [](BaseViewController& s) { as<BillRootViewController>(s).queryBtn(); }},
    {"RegistrationCode", "/ws/register/sendCheckCode", [] { return new RegiterViewController; }, nullptr,
     [](BaseViewController& s) { as<RegiterViewController>(s).telField()->setText(QStringLiteral("13800000077")); },
     [](BaseViewController& s) -> QWidget* { return as<RegiterViewController>(s).passWordCode(); },
     [](BaseViewController& s) { as<RegiterViewController>(s).onPassWordCodeClicked(); }, true},
    {"PasswordResetCode", "/ws/register/sendCheckCodeForget", [] { return new ForgetPasswordViewController; }, nullptr,
     [](BaseViewController& s) { as<ForgetPasswordViewController>(s).accountField()->setText(QString::fromLatin1(kDemoOwner)); },
     [](BaseViewController& s) -> QWidget* { return as<ForgetPasswordViewController>(s).passWordCode(); },
     [](BaseViewController& s) { as<ForgetPasswordViewController>(s).onPassWordCodeClicked(); }, true},
    {"NewNumberCode", "/ws/completeInfo/sendCheckCodeEdit", [] { return new ModifyTelViewController; }, nullptr,
     [](BaseViewController& s) { as<ModifyTelViewController>(s).newTelField()->setText(QStringLiteral("13900000777")); },
     [](BaseViewController& s) -> QWidget* { return as<ModifyTelViewController>(s).passWordCode(); },
     [](BaseViewController& s) { as<ModifyTelViewController>(s).onPassWordCodeClicked(); }, true},
    {"StepRegistrationCode", "/ws/register/sendCheckCode",
     [] {
         auto* third = new RegiterForThridViewController;
         third->setVerifyInfo({{"identityType", "3"}, {"token", "T1"}, {"tel", ""}});
         return third;
     },
     nullptr,
     [](BaseViewController& s) { as<RegiterForThridViewController>(s).telField()->setText(QStringLiteral("13800000078")); },
     [](BaseViewController& s) -> QWidget* { return as<RegiterForThridViewController>(s).form()->codeButton(); },
     [](BaseViewController& s) { as<RegiterForThridViewController>(s).onPassWordCodeClicked(); }},
};

class SubmitOnce : public SignedInScreenTest, public ::testing::WithParamInterface<SubmitCase> {};

TEST_P(SubmitOnce, TheFormShowsItWorksAndTakesNoSecondSubmissionUntilItsReply) {
    const SubmitCase& c = GetParam();
    QPointer<BaseViewController> screen = open(c.make());
    if (c.ready) {
        ASSERT_TRUE(pumpUntil([&] { return c.ready(*screen); })) << "the form never got ready";
    }
    pumpPending();
    if (c.fill) {
        c.fill(*screen);
    }
    server.holdReplies(c.path);
    QWidget* button = c.button(*screen);
    ASSERT_NE(button, nullptr);
    button->setFocus(Qt::MouseFocusReason);  // as a mouse press gives it
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_TRUE(server.waitForRequests(c.path, 1)) << "the first tap sent nothing";
    pumpPending();
    EXPECT_TRUE(overlayShown()) << "no sign that it works";
    auto* focused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    EXPECT_FALSE(focused && focused->hasSelectedText()) << "a field's text waits to be replaced by the next key";
    button = c.button(*screen);
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isEnabled()) << "the button takes a second tap";
    QTest::mouseClick(button, Qt::LeftButton);
    c.submit(*screen);
    QTest::qWait(300);
    pumpPending();
    EXPECT_EQ(server.countOf(c.path), 1u) << "a second submission while the first runs";

    server.releaseReplies(c.path);
    ASSERT_TRUE(pumpUntil([&] { return !overlayShown(); })) << "the overlay stayed after the reply";
    pumpPending();
    EXPECT_EQ(server.countOf(c.path), 1u);
    if (screen && navigation->topViewController() == screen) {
        if (QWidget* after = c.button(*screen); after && c.countsDown) {
            auto* code = qobject_cast<VerificationCodeButton*>(after);
            ASSERT_NE(code, nullptr);
            EXPECT_TRUE(code->isCounting()) << "the sent code's countdown did not start";
        } else if (after) {
            EXPECT_TRUE(after->isEnabled()) << "the button stays dead after the reply";
        }
    }
    for (auto* alert : window.findChildren<uikit::AlertView*>()) {
        alert->dismissWithClickedButtonIndex(0);
    }
    pumpPending();
}

INSTANTIATE_TEST_SUITE_P(Forms, SubmitOnce, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SubmitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace briarton::test
