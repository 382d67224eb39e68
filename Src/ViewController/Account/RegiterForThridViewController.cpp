/*
 * Builds the account step: phone, code, nickname and twice the password. The number comes in from
 * the owner check and is locked for owners. The code button and "完成" each send a request carrying
 * the check's token and identity type, and their replies are handled by the two observers set up
 * in viewDidLoad.
 */
#include "ViewController/Account/RegiterForThridViewController.h"

#include <QLineEdit>
#include <QPushButton>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/UIKit/Label.h"
#include "ViewController/Account/AccountFormView.h"
#include "ViewController/Account/AccountForms.h"
#include "ViewController/Account/VerificationCodeButton.h"
#include "ViewController/Base/Palette.h"
#include "ViewController/Base/ScreenText.h"

namespace briarton {

RegiterForThridViewController::RegiterForThridViewController(QWidget* parent)
    : RegisterStepViewController(2, QStringLiteral("完成"), parent) {}

void RegiterForThridViewController::buildForm() {
    using Kind = AccountFormView::FieldKind;
    telField_ = form()->addField(QStringLiteral("telField"), QStringLiteral("请输入手机号码"), Kind::Phone);
    // The trailing true gives this field the code button that buildForm connects below.
    codeField_ = form()->addField(QStringLiteral("codeField"), QStringLiteral("请输入验证码"), Kind::Number, true);
    auto* section = new uikit::Label(QStringLiteral("账号信息"));
    // A 30-point row holding only the "账号信息" caption, between the phone fields and the account
    // fields.
    QWidget* row = form()->addRow(30, [section](QWidget*, int width) { section->setGeometry(20, 5, width - 40, 25); });
    section->setParent(row);
    section->setFont(uikit::systemFontOfSize(14));
    section->setStyleSheet(QStringLiteral("color: %1;").arg(css(kSecondaryTextColor)));
    nickNameField_ = form()->addField(QStringLiteral("nickNameField"), QStringLiteral("昵称"), Kind::Text);
    passWdField_ = form()->addField(QStringLiteral("passWdField"), QStringLiteral("请输入密码"), Kind::Secure);
    rePassWdField_ = form()->addField(QStringLiteral("rePassWdField"), QStringLiteral("请再次输入密码"), Kind::Secure);
    connect(form()->codeButton(), &QPushButton::clicked, this, &RegiterForThridViewController::onPassWordCodeClicked);
}

void RegiterForThridViewController::viewDidLoad() {
    RegisterStepViewController::viewDidLoad();
    // verifyInfo_ must be set before the view loads for the number to appear.
    telField_->setText(info("tel"));
    // The owner registers the number the owner check accepted.
    if (info("identityType") == QLatin1String("1")) {
        telField_->setReadOnly(true);
        telField_->setClearButtonEnabled(false);
    }
    observe(AccountAnnouncements::kVerifyCode, &RegiterForThridViewController::onVerifyCodeRespone_UI);
    observe(AccountAnnouncements::kRegisterInfo, &RegiterForThridViewController::onRegisterInfoWithtelRespone_UI);
}

// Any missing key gives an empty string, so a step opened without verify info sends empty values.
QString RegiterForThridViewController::info(const char* key) const {
    return QString::fromStdString(textForKey(verifyInfo_, key).value_or(""));
}

void RegiterForThridViewController::onPassWordCodeClicked() {
    // The number is checked before the keyboard is dismissed, and nothing is sent if the check
    // fails.
    if (const FormCheck problem = AccountForms::checkCodeRequest(telField_->text())) {
        showFormAlert(*problem);
        return;
    }
    form()->resignFields();
    askSubmitting(form()->codeButton(), AccountAnnouncements::kVerifyCode, [&](BusinessManager& m) {
        // The token from the owner check goes with the code request.
        m.systemAccountManager().requestVerifyCodeWithTel(telField_->text().toStdString(), info("token").toStdString());
    });
}

// This step starts no countdown: only a refusal is shown.
void RegiterForThridViewController::onVerifyCodeRespone_UI(const Notification& notification) {
    const ReplyOutcome outcome =
        AccountForms::checkCodeReply(replyOf(notification), AccountForms::CodeDescription::SendDescript);
    if (!outcome.succeeded) {
        showFormAlert(outcome.alert);
    }
}

// A request already in flight ignores further taps.
void RegiterForThridViewController::onActionClicked() {
    if (isSubmitting()) {
        return;
    }
    form()->resignFields();
    // Checks number, code and both passwords; the nickname is sent as typed.
    if (const FormCheck problem = AccountForms::checkAccountStep(telField_->text(), codeField_->text(),
                                                                 passWdField_->text(), rePassWdField_->text())) {
        showFormAlert(*problem);
        return;
    }
    askSubmitting(actionButton(), AccountAnnouncements::kRegisterInfo, [&](BusinessManager& m) {
        // The identity type and token come from verifyInfo_, not from anything on this screen.
        m.systemAccountManager().requestRegisterInfoWithtel(
            telField_->text().toStdString(), info("identityType").toStdString(), info("token").toStdString(),
            codeField_->text().toStdString(), passWdField_->text().toStdString(), nickNameField_->text().toStdString());
    });
}

void RegiterForThridViewController::onRegisterInfoWithtelRespone_UI(const Notification& notification) {
    // Both success and refusal end in an alert; what it says is taken from the reply.
    showFormAlert(AccountForms::registrationReply(replyOf(notification)).alert);
}

}  // namespace briarton
