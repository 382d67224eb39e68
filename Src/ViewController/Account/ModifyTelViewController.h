#pragma once

#include "ViewController/Base/BaseViewController.h"

class QLineEdit;

namespace briarton {

class AccountFormView;
class VerificationCodeButton;

// Changes the logged-in user's mobile number with a check code sent to the new one: the old number
// (the session's, not editable), the new number with "获取验证码", the code, and "确认" in the bar.
// A changed number signs the user out at once, the success alert still showing over the login
// screen.
class ModifyTelViewController : public BaseViewController {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

    QLineEdit* accountField() const { return accountField_; }
    QLineEdit* newTelField() const { return newTelField_; }
    QLineEdit* codeField() const { return codeField_; }
    VerificationCodeButton* passWordCode() const;

    void onPassWordCodeClicked();
    // The right bar button "确认".
    void onNavigationRightButtonClicked(QObject* sender) override;

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onAlterTelForCodeRespone_UI(const Notification& notification);
    void onAlterTelRespone_UI(const Notification& notification);

    AccountFormView* form_ = nullptr;
    QLineEdit* accountField_ = nullptr;
    QLineEdit* newTelField_ = nullptr;
    QLineEdit* codeField_ = nullptr;
};

}  // namespace briarton
