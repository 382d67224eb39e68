/*
 * Changes the session's mobile number in two requests. "获取验证码" asks for a check code for the new
 * number (kAlterTelForCode), and the bar's "确认" sends the new number with that code (kAlterTel).
 * AccountForms checks each input before its request. The code reply is handed back to the form,
 * which answers it from the reply's result description. A successful change shows its alert and
 * posts kLogoutUI straight away.
 */
#include "ViewController/Account/ModifyTelViewController.h"

#include <QLineEdit>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/NavigationItem.h"
#include "ViewController/Account/AccountFormView.h"
#include "ViewController/Account/AccountForms.h"
#include "ViewController/Account/VerificationCodeButton.h"
#include "ViewController/Base/ScreenText.h"

namespace briarton {

void ModifyTelViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("修改号码"));
    showCustomNavigationBackButton();
    showCustomNavigationRightButtonWithTitle(QStringLiteral("确认"), QString(), QString());

    using Kind = AccountFormView::FieldKind;
    form_ = new AccountFormView(this);
    accountField_ = form_->addField(QStringLiteral("accountField"), QStringLiteral("请输入旧号码"), Kind::Phone);
    newTelField_ = form_->addField(QStringLiteral("newTelField"), QStringLiteral("请输入新号码"), Kind::Text, true);
    codeField_ = form_->addField(QStringLiteral("codeField"), QStringLiteral("请输入验证码"), Kind::Text);
    // Without a business manager the old-number field stays empty, and the later change check
    // receives that empty text.
    if (BusinessManager* managers = businessManager()) {
        accountField_->setText(screenText(managers->systemAccountManager().curLoginAccountUserID()));
    }
    // The old number only displays the session's number; it cannot be typed over or cleared.
    accountField_->setReadOnly(true);
    accountField_->setClearButtonEnabled(false);
    connect(form_->codeButton(), &QPushButton::clicked, this, &ModifyTelViewController::onPassWordCodeClicked);
    form_->setGeometry(0, AccountFormView::kTop, width(), height() - AccountFormView::kTop);

    observe(AccountAnnouncements::kAlterTelForCode, &ModifyTelViewController::onAlterTelForCodeRespone_UI);
    observe(AccountAnnouncements::kAlterTel, &ModifyTelViewController::onAlterTelRespone_UI);
}

void ModifyTelViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (form_) {
        form_->setGeometry(0, AccountFormView::kTop, width(), height() - AccountFormView::kTop);
    }
}

// Null until viewDidLoad has built the form.
VerificationCodeButton* ModifyTelViewController::passWordCode() const {
    return form_ ? form_->codeButton() : nullptr;
}

void ModifyTelViewController::onPassWordCodeClicked() {
    // Only the new number is checked here; the old number and the code play no part in asking for
    // a code.
    if (const FormCheck problem = AccountForms::checkCodeRequest(newTelField_->text())) {
        showFormAlert(*problem);
        return;
    }
    form_->resignFields();
    askSubmitting(form_->codeButton(), AccountAnnouncements::kAlterTelForCode, [&](BusinessManager& m) {
        m.systemAccountManager().requestAlterTelForCode(newTelField_->text().toStdString());
    });
}

void ModifyTelViewController::onAlterTelForCodeRespone_UI(const Notification& notification) {
    // The form answers the code reply itself and is told to describe it with ResultDesc.
    form_->answerCodeReply(replyOf(notification), AccountForms::CodeDescription::ResultDesc);
}

void ModifyTelViewController::onNavigationRightButtonClicked(QObject*) {
    if (isSubmitting()) {
        return;
    }
    form_->resignFields();
    // All three texts are checked together; a problem becomes an alert and stops the request.
    if (const FormCheck problem =
            AccountForms::checkPhoneChange(accountField_->text(), newTelField_->text(), codeField_->text())) {
        showFormAlert(*problem);
        return;
    }
    askSubmitting(navigationItem()->rightView(), AccountAnnouncements::kAlterTel, [&](BusinessManager& m) {
        // The old number is not sent; the request carries only the new number and the typed code.
        m.systemAccountManager().requestAlterTel(newTelField_->text().toStdString(), codeField_->text().toStdString());
    });
}

void ModifyTelViewController::onAlterTelRespone_UI(const Notification& notification) {
    const ReplyOutcome outcome = AccountForms::phoneChangeReply(replyOf(notification));
    showFormAlert(outcome.alert);
    if (outcome.succeeded) {
        // At once, not on the tap: the number the session was made for no longer exists.
        defaultNotificationCenter().post(AccountAnnouncements::kLogoutUI);
    }
}

}  // namespace briarton
