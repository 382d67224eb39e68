#pragma once

#include <QString>

#include "ViewController/Base/BaseViewController.h"

class QPushButton;

namespace briarton {

class AccountFormView;

// What the three steps of the step-by-step registration share: the title "注册", the strip of the
// three steps with the current one marked, the form below it and the action button at the bottom.
class RegisterStepViewController : public BaseViewController {
    Q_OBJECT
public:
    // The step shown: 0 house, 1 identity, 2 account.
    RegisterStepViewController(int step, QString actionTitle, QWidget* parent = nullptr);

    AccountFormView* form() const { return form_; }
    QPushButton* actionButton() const { return actionButton_; }

    // The action button.
    virtual void onActionClicked() = 0;

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;
    // Adds the step's rows to the form.
    virtual void buildForm() = 0;

private:
    void layoutViews();

    int step_;
    QString actionTitle_;
    QWidget* header_ = nullptr;
    AccountFormView* form_ = nullptr;
    QPushButton* actionButton_ = nullptr;
};

}  // namespace briarton
