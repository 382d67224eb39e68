#include "ViewController/Account/ModifyTelViewController.h"

#include <QLineEdit>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "ViewController/Account/AccountFormView.h"
#include "ViewController/Account/AccountForms.h"
#include "ViewController/Account/VerificationCodeButton.h"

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
    if (BusinessManager::hasSharedManager()) {
        const auto user = BusinessManager::sharedManager().systemAccountManager().curLoginAccountUserID();
        accountField_->setText(QString::fromStdString(user.value_or("")));
    }
    accountField_->setReadOnly(true);
    accountField_->setClearButtonEnabled(false);
    connect(form_->codeButton(), &QPushButton::clicked, this, &ModifyTelViewController::onPassWordCodeClicked);
    form_->setGeometry(0, AccountFormView::kTop, width(), height() - AccountFormView::kTop);

    NotificationCenter& center = defaultNotificationCenter();
    codeObservation_ = center.addObserver(AccountAnnouncements::kAlterTelForCode.ui(),
                                          [this](const Notification& n) { onAlterTelForCodeRespone_UI(n); });
    alterObservation_ = center.addObserver(AccountAnnouncements::kAlterTel.ui(),
                                           [this](const Notification& n) { onAlterTelRespone_UI(n); });
}

void ModifyTelViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (form_) {
        form_->setGeometry(0, AccountFormView::kTop, width(), height() - AccountFormView::kTop);
    }
}

VerificationCodeButton* ModifyTelViewController::passWordCode() const {
    return form_ ? form_->codeButton() : nullptr;
}

void ModifyTelViewController::onPassWordCodeClicked() {
    if (const FormCheck problem = AccountForms::checkCodeRequest(newTelField_->text())) {
        showFormAlert(*problem);
        return;
    }
    form_->resignFields();
    if (!BusinessManager::hasSharedManager()) {
        return;
    }
    overlay_.show(this);
    BusinessManager::sharedManager().systemAccountManager().requestAlterTelForCode(newTelField_->text().toStdString());
}

void ModifyTelViewController::onAlterTelForCodeRespone_UI(const Notification& notification) {
    overlay_.hide();
    form_->answerCodeReply(notification.userInfo, AccountForms::CodeDescription::ResultDesc);
}

void ModifyTelViewController::onNavigationRightButtonClicked(QObject*) {
    form_->resignFields();
    if (const FormCheck problem =
            AccountForms::checkPhoneChange(accountField_->text(), newTelField_->text(), codeField_->text())) {
        showFormAlert(*problem);
        return;
    }
    if (!BusinessManager::hasSharedManager()) {
        return;
    }
    overlay_.show(this);
    BusinessManager::sharedManager().systemAccountManager().requestAlterTel(newTelField_->text().toStdString(),
                                                                           codeField_->text().toStdString());
}

void ModifyTelViewController::onAlterTelRespone_UI(const Notification& notification) {
    overlay_.hide();
    const ReplyOutcome outcome = AccountForms::phoneChangeReply(notification.userInfo);
    showFormAlert(outcome.alert);
    if (outcome.succeeded) {
        // At once, not on the tap: the number the session was made for no longer exists.
        defaultNotificationCenter().post(AccountAnnouncements::kLogoutUI);
    }
}

}  // namespace briarton
