#pragma once

#include "Foundation/Dict.h"
#include "ViewController/Account/RegisterStepViewController.h"

class QLineEdit;

namespace briarton {

class VerificationCodeButton;

// The third step of the step-by-step registration, the account: the number (the owner's, fixed, for
// identity 1), a check code sent with the owner check's token, the nickname, the password and its
// confirmation; "完成" registers with the identity and the token.
class RegiterForThridViewController : public RegisterStepViewController {
    Q_OBJECT
public:
    explicit RegiterForThridViewController(QWidget* parent = nullptr);

    // identityType ("1" to "3"), token and tel, from the identity step.
    const Dict& verifyInfo() const { return verifyInfo_; }
    void setVerifyInfo(Dict info) { verifyInfo_ = std::move(info); }

    QLineEdit* telField() const { return telField_; }
    QLineEdit* codeField() const { return codeField_; }
    QLineEdit* nickNameField() const { return nickNameField_; }
    QLineEdit* passWdField() const { return passWdField_; }
    QLineEdit* rePassWdField() const { return rePassWdField_; }

    void onPassWordCodeClicked();
    // "完成".
    void onActionClicked() override;

protected:
    void buildForm() override;
    void viewDidLoad() override;

private:
    QString info(const char* key) const;
    void onVerifyCodeRespone_UI(const Notification& notification);
    void onRegisterInfoWithtelRespone_UI(const Notification& notification);

    Dict verifyInfo_ = Dict::object();
    QLineEdit* telField_ = nullptr;
    QLineEdit* codeField_ = nullptr;
    QLineEdit* nickNameField_ = nullptr;
    QLineEdit* passWdField_ = nullptr;
    QLineEdit* rePassWdField_ = nullptr;
};

}  // namespace briarton
