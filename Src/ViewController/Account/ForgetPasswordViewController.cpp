/*
 * Builds the password-reset form and drives its two requests: a code request from the number
 * alone, then a reset with number, code and new password. viewDidLoad creates the form, the bottom
 * bar with its submit button, and the observers; layoutViews places them, and runs again on each
 * resize once the form exists. Each button checks its fields through AccountForms and shows any
 * problem as an alert; otherwise it asks the business layer through askSubmitting, naming the
 * announcement whose reply it waits for. The replies come back in the two _UI handlers, and a
 * successful reset hands its alert and this screen to popWhenAnswered.
 */
#include "ViewController/Account/ForgetPasswordViewController.h"

#include <QLineEdit>
#include <QPushButton>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "ViewController/Account/AccountFormView.h"
#include "ViewController/Account/AccountForms.h"
#include "ViewController/Account/VerificationCodeButton.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/CommonView/FormButtons.h"

namespace briarton {

namespace {
// Height of the bar pinned to the bottom edge: layoutViews puts its top at height() minus this, so
// on a screen 568 high the bar spans 498 to 568.
constexpr int kBottomBarHeight = 70;
}

void ForgetPasswordViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("重置密码"));
    showCustomNavigationBackButton();

    using Kind = AccountFormView::FieldKind;
    // The form must exist before layoutViews runs, because layoutViews reads form_ without a
    // check.
    form_ = new AccountFormView(this);
    accountField_ = form_->addField(QStringLiteral("accountField"), QStringLiteral("请输入手机号码"), Kind::Phone);
    codeField_ = form_->addField(QStringLiteral("codeField"), QStringLiteral("请输入验证码"), Kind::Text, true);
    newPwdField_ = form_->addField(QStringLiteral("newPwdField"), QStringLiteral("请输入新密码"), Kind::Secure);
    reNewPwdField_ = form_->addField(QStringLiteral("ReNewPwdField"), QStringLiteral("请再次输入新密码 "), Kind::Secure);
    connect(form_->codeButton(), &QPushButton::clicked, this, &ForgetPasswordViewController::onPassWordCodeClicked);

    bottomBar_ = new QWidget(this);
    bottomBar_->setObjectName(QStringLiteral("bottomBar"));
    submit_ = addFormButton(bottomBar_, QStringLiteral("submitButton"), QStringLiteral("确认"), 20, kDarkTextColor);
    connect(submit_, &QPushButton::clicked, this, &ForgetPasswordViewController::onSubmitClicked);
    layoutViews();

    // The replies arrive as notifications under the same announcements that the requests name in
    // askSubmitting.
    observe(AccountAnnouncements::kForgetPasswordForCode, &ForgetPasswordViewController::onForgetPasswordForCodeRespone_UI);
    observe(AccountAnnouncements::kForgetPassword, &ForgetPasswordViewController::onForgetPasswordRespone_UI);
}

void ForgetPasswordViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    // A resize can reach this screen while form_ is still null, and layoutViews would then
    // dereference it.
    if (form_) {
        layoutViews();
    }
}

void ForgetPasswordViewController::layoutViews() {
    form_->setGeometry(0, AccountFormView::kTop, width(), form_->contentHeight());
    bottomBar_->setGeometry(0, height() - kBottomBarHeight, width(), kBottomBarHeight);
    // The button sits at the top of the bar with 20-point margins on each side: on a screen 320
    // wide it is 280 wide, starting at x 20.
    submit_->setGeometry(20, 0, width() - 40, 45);
}

VerificationCodeButton* ForgetPasswordViewController::passWordCode() const {
    // Null until viewDidLoad has built the form.
    return form_ ? form_->codeButton() : nullptr;
}

void ForgetPasswordViewController::onPassWordCodeClicked() {
    // An empty FormCheck means the number passed; otherwise its alert is shown and no request goes
    // out.
    if (const FormCheck problem = AccountForms::checkCodeRequest(accountField_->text())) {
        showFormAlert(*problem);
        return;
    }
    form_->resignFields();
    askSubmitting(form_->codeButton(), AccountAnnouncements::kForgetPasswordForCode, [&](BusinessManager& m) {
        m.systemAccountManager().requestForgetPassWordForCodeWithTel(accountField_->text().toStdString());
    });
}

void ForgetPasswordViewController::onForgetPasswordForCodeRespone_UI(const Notification& notification) {
    // The form answers the code reply itself, told to use ResultDesc as the reply's description.
    form_->answerCodeReply(replyOf(notification), AccountForms::CodeDescription::ResultDesc);
}

void ForgetPasswordViewController::onSubmitClicked() {
    // While a request is outstanding, a second tap does nothing.
    if (isSubmitting()) {
        return;
    }
    // The fields are resigned before the check, so even a rejected tap ends the editing.
    form_->resignFields();
    if (const FormCheck problem = AccountForms::checkPasswordReset(accountField_->text(), newPwdField_->text(),
                                                                   reNewPwdField_->text())) {
        showFormAlert(*problem);
        return;
    }
    // The code is not checked here: whatever it holds goes, and the server decides.
    askSubmitting(submit_, AccountAnnouncements::kForgetPassword, [&](BusinessManager& m) {
        m.systemAccountManager().requestForgetPassWordWithTel(
            accountField_->text().toStdString(), codeField_->text().toStdString(), newPwdField_->text().toStdString());
    });
}

void ForgetPasswordViewController::onForgetPasswordRespone_UI(const Notification& notification) {
    // passwordResetReply turns the reply into an alert and a success flag; the alert is shown in
    // either case.
    const ReplyOutcome outcome = AccountForms::passwordResetReply(replyOf(notification));
    uikit::AlertView* alert = showFormAlert(outcome.alert);
    if (outcome.succeeded) {
        popWhenAnswered(alert, this);
    }
}

}  // namespace briarton
