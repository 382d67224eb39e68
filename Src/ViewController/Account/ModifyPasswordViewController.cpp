/*
 * Builds the password-change form from three masked fields and a centred "确认提交" button in a footer
 * row. The entries are checked through AccountForms before anything is sent. The system account
 * manager is then asked for the change with the old and new texts, and the screen waits on
 * kModifyPassword. AccountForms::passwordChangeReply turns the reply into an alert, and only a
 * successful reply also pops the screen, once that alert is answered.
 */
#include "ViewController/Account/ModifyPasswordViewController.h"

#include <QLineEdit>
#include <QPushButton>

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Platform/Qt/UIKit/AlertView.h"
#include "ViewController/Account/AccountFormView.h"
#include "ViewController/Account/AccountForms.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/CommonView/FormButtons.h"

namespace briarton {

namespace {
// Tall enough for the 40-pixel button placed 30 pixels down, which leaves 50 pixels below it.
constexpr int kFooterHeight = 120;
}

void ModifyPasswordViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    setTitle(QStringLiteral("修改密码"));
    showCustomNavigationBackButton();

    using Kind = AccountFormView::FieldKind;
    form_ = new AccountFormView(this);
    // Masked like the other two: the old password is as secret as the new one.
    oldPwdField_ = form_->addField(QStringLiteral("oldPwdField"), QStringLiteral("请输入旧密码"), Kind::Secure);
    newPwdField_ = form_->addField(QStringLiteral("newPwdField"), QStringLiteral("请输入新密码"), Kind::Secure);
    reNewPwdField_ = form_->addField(QStringLiteral("ReNewPwdField"), QStringLiteral("请再次输入新密码 "), Kind::Secure);
    // Made without a parent because the footer does not exist yet; the row's layout callback
    // captures the button, and the button is moved into the footer right after.
    QPushButton* submit = addFormButton(nullptr, QStringLiteral("submitButton"), QStringLiteral("确认提交"), 20, kDarkTextColor);
    // Centres a 250-pixel button: a width of 350 puts it at x 50.
    QWidget* footer = form_->addRow(kFooterHeight, [submit](QWidget*, int width) {
        submit->setGeometry((width - 250) / 2, 30, 250, 40);
    });
    submit->setParent(footer);
    connect(submit, &QPushButton::clicked, this, &ModifyPasswordViewController::doModifyPasswordBtn);
    form_->setGeometry(0, AccountFormView::kTop, width(), height() - AccountFormView::kTop);

    observe(AccountAnnouncements::kModifyPassword, &ModifyPasswordViewController::requestModifyPassWordRespone_UI);
}

void ModifyPasswordViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (form_) {
        form_->setGeometry(0, AccountFormView::kTop, width(), height() - AccountFormView::kTop);
    }
}

void ModifyPasswordViewController::doModifyPasswordBtn() {
    if (isSubmitting()) {
        return;
    }
    form_->resignFields();
    // Any problem the check returns is shown as an alert, and nothing is sent.
    if (const FormCheck problem = AccountForms::checkPasswordChange(oldPwdField_->text(), newPwdField_->text(),
                                                                    reNewPwdField_->text())) {
        showFormAlert(*problem);
        return;
    }
    // The submit button is looked up by the object name it was given in viewDidLoad.
    askSubmitting(findChild<QWidget*>(QStringLiteral("submitButton")), AccountAnnouncements::kModifyPassword,
                  [&](BusinessManager& m) {
        m.systemAccountManager().requestModifyPassWordWithOldPassword(oldPwdField_->text().toStdString(),
                                                                    newPwdField_->text().toStdString());
    });
}

void ModifyPasswordViewController::requestModifyPassWordRespone_UI(const Notification& notification) {
    const ReplyOutcome outcome = AccountForms::passwordChangeReply(replyOf(notification));
    uikit::AlertView* alert = showFormAlert(outcome.alert);
    if (outcome.succeeded) {
        popWhenAnswered(alert, this);
    }
}

}  // namespace briarton
