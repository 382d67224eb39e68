#pragma once

#include "ViewController/Account/RegisterStepViewController.h"

class QAbstractButton;
class QLineEdit;

namespace briarton {

// The second step of the step-by-step registration, the identity: the owner's reserved number and
// one of "房产证在我名下" (1), "我是业主家属" (2), "我是租客" (3); "下一步" asks the server to check
// the owner and, when it agrees, opens the account step with the check's token.
class RegiterForSecondViewController : public RegisterStepViewController {
    Q_OBJECT
public:
    explicit RegiterForSecondViewController(QWidget* parent = nullptr);

    QString roomID() const { return roomID_; }
    void setRoomID(const QString& roomID) { roomID_ = roomID; }
    // 1 to 3; 0 until one is chosen.
    int identityType() const { return identityType_; }
    QLineEdit* accountField() const { return accountField_; }
    QAbstractButton* identityBox(int identityType) const;

    // "下一步".
    void onActionClicked() override;

protected:
    void buildForm() override;
    void viewDidLoad() override;

private:
    void chooseIdentity(int identityType);
    void onVerifyOwnerRespone_UI(const Notification& notification);

    QString roomID_;
    int identityType_ = 0;
    QLineEdit* accountField_ = nullptr;
};

}  // namespace briarton
