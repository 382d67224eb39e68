#pragma once

#include "ViewController/Base/BaseViewController.h"

class QLineEdit;

namespace briarton {

class AccountFormView;

// Changes the logged-in user's password, given the old one: old, new and confirmation, all masked,
// and "确认提交". After a change the business layer keeps the new password for the next automatic
// login.
class ModifyPasswordViewController : public BaseViewController {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

    QLineEdit* oldPwdField() const { return oldPwdField_; }
    QLineEdit* newPwdField() const { return newPwdField_; }
    QLineEdit* ReNewPwdField() const { return reNewPwdField_; }

    // "确认提交".
    void doModifyPasswordBtn();

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void requestModifyPassWordRespone_UI(const Notification& notification);

    AccountFormView* form_ = nullptr;
    QLineEdit* oldPwdField_ = nullptr;
    QLineEdit* newPwdField_ = nullptr;
    QLineEdit* reNewPwdField_ = nullptr;
};

}  // namespace briarton
