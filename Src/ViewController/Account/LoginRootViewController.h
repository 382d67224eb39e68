#pragma once

#include "Foundation/NotificationCenter.h"
#include "ViewController/Base/BaseViewController.h"

class QLineEdit;
class QPushButton;

namespace briarton {

// The login screen of the logged-out application: the mobile number and the password, filled from
// the account that logged in last (a field stays empty where the account has no value), and the
// "登录" button, which checks that both are given and asks the account manager to log in. The
// shell, not this screen, decides where a login leads; the screen only takes its waiting overlay
// away when the reply arrives. Registration, the visitor's entry and the password reset arrive
// with the account screens.
class LoginRootViewController : public BaseViewController {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

    QLineEdit* nameField() const { return nameField_; }
    QLineEdit* pwdField() const { return pwdField_; }

    // The "登录" button and the return key of the password field.
    void onLoginButtonClicked();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutForm();
    void onLoginRespone(const Notification& notification);
    QWidget* overlayHost();

    QWidget* loginBG_ = nullptr;
    QLineEdit* nameField_ = nullptr;
    QLineEdit* pwdField_ = nullptr;
    QPushButton* loginButton_ = nullptr;
    Observation loginObservation_;
};

}  // namespace briarton
