#pragma once

#include <QRect>

#include "Business/BusinessManager/SystemAccountManager.h"
#include "ViewController/Base/BaseViewController.h"
#include "ViewController/Base/WaitingOverlay.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace briarton {

// The screen of the logged-out application: the mobile number and the password, filled from the
// account that logged in last (a field stays empty where the account has no value), the "登录"
// button, and the ways to the registration, the visitor's entry through the community search and
// the password reset. The shell, not this screen, decides where a login leads; the screen only
// takes its waiting overlay away when the reply arrives. After a successful registration opened
// from here it logs in with the registered number and password.
class LoginRootViewController : public BaseViewController {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

    QLineEdit* nameField() const { return nameField_; }
    QLineEdit* pwdField() const { return pwdField_; }
    QLabel* iconView() const { return iconView_; }
    QWidget* loginBG() const { return loginBG_; }
    const SystemAccountAccessor::Record& curloginAccount() const { return curloginAccount_; }

    // The "登录" button and the return key of the password field.
    void onLoginButtonClicked();
    void onRegisterButtonClicked();
    void onVisitorButtonClicked();
    void onForgetPasswordButtonClicked();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onLoginRespone(const Notification& notification);
    void onRegisterInfoWithtelRespone_UI(const Notification& notification);
    void resignFields();
    struct Frames {
        QRect header, ring, box, login, registerButton, visitor, forget;
    };
    static Frames framesFor(int w, int h, int lift);
    void layoutViews(int w, int h);
    void pushWithNavigationBar(uikit::ViewController* screen);
    // Short screens move the header and the input box up while the keyboard shows.
    void keyboardWillShow(bool shows);

    SystemAccountAccessor::Record curloginAccount_;
    QLabel* iconView_ = nullptr;
    QLabel* iconRing_ = nullptr;
    QWidget* loginBG_ = nullptr;
    QLineEdit* nameField_ = nullptr;
    QLineEdit* pwdField_ = nullptr;
    QPushButton* loginButton_ = nullptr;
    QPushButton* registerButton_ = nullptr;
    QPushButton* visitorButton_ = nullptr;
    QPushButton* forgetButton_ = nullptr;
    WaitingOverlay waiting_;
};

}  // namespace briarton
