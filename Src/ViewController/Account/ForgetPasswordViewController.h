#pragma once

#include "ViewController/Base/BaseViewController.h"

class QLineEdit;
class QPushButton;

namespace briarton {

class AccountFormView;
class VerificationCodeButton;

// Sets a new password for a mobile number with an SMS check code, nobody logged in: number, code
// with "获取验证码", new password and its confirmation, and "确认" in a bar at the bottom. A reset of
// the account kept on this computer also replaces its kept password (the business layer does it).
class ForgetPasswordViewController : public BaseViewController {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

    QLineEdit* accountField() const { return accountField_; }
    QLineEdit* codeField() const { return codeField_; }
    QLineEdit* newPwdField() const { return newPwdField_; }
    QLineEdit* ReNewPwdField() const { return reNewPwdField_; }
    VerificationCodeButton* passWordCode() const;

    void onPassWordCodeClicked();
    // "确认".
    void onSubmitClicked();

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutViews();
    void onForgetPasswordForCodeRespone_UI(const Notification& notification);
    void onForgetPasswordRespone_UI(const Notification& notification);

    AccountFormView* form_ = nullptr;
    QWidget* bottomBar_ = nullptr;
    QPushButton* submit_ = nullptr;
    QLineEdit* accountField_ = nullptr;
    QLineEdit* codeField_ = nullptr;
    QLineEdit* newPwdField_ = nullptr;
    QLineEdit* reNewPwdField_ = nullptr;
};

}  // namespace briarton
