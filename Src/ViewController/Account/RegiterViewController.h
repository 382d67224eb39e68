#pragma once

#include "Foundation/Dict.h"
#include "ViewController/Account/SelectCommunityAreaViewController.h"
#include "ViewController/Base/BaseViewController.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace briarton {

class AccountFormView;
class VerificationCodeButton;

namespace uikit {
class CheckBoxView;
}

// The one-page registration: the community (picked in the community search), the mobile number
// with "获取验证码", the code, the password and the agreement to the terms, checked in that order.
// The screen stays after every reply; after a success the login screen behind it logs in with the
// new account.
class RegiterViewController : public BaseViewController, public SelectCommunityAreaViewControllerDelegate {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

    // The community picked: its id and name at least; empty until one is picked.
    const Dict& houseInfo() const { return houseInfo_; }
    QLabel* communityLab() const { return communityLab_; }
    QLineEdit* telField() const { return telField_; }
    QLineEdit* verifiCodeField() const { return verifiCodeField_; }
    QLineEdit* passWdField() const { return passWdField_; }
    uikit::CheckBoxView* termsBox() const { return termsBox_; }
    VerificationCodeButton* passWordCode() const;

    void didSelectedForCommunity(const Dict& community) override;

    // The community row.
    void onCommunityRowClicked();
    void onPassWordCodeClicked();
    // The terms text.
    void onTermsClicked();
    // "确认".
    void onSubmitClicked();

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildCommunityRow();
    void buildTermsRow();
    void onRegiterCodeRespone_UI(const Notification& notification);
    void onRegisterInfoWithtelRespone_UI(const Notification& notification);

    Dict houseInfo_ = Dict::object();
    AccountFormView* form_ = nullptr;
    QLabel* communityLab_ = nullptr;
    QLineEdit* telField_ = nullptr;
    QLineEdit* verifiCodeField_ = nullptr;
    QLineEdit* passWdField_ = nullptr;
    uikit::CheckBoxView* termsBox_ = nullptr;
};

}  // namespace briarton
