#pragma once

#include "Foundation/Dict.h"
#include "ViewController/Base/ScreenViews.h"
#include "ViewController/Base/BaseViewController.h"

class QLineEdit;

namespace briarton {

// Changes one text of the profile: the field's current text (realValue, absent when it has none)
// under its placeholder (hintValue), sent under the server's name (submitValue) with "确认" unless
// it is unchanged. Its opener sets the title and dicInfo before the push.
class ModifyInformationViewController : public BaseViewController {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

    const Dict& dicInfo() const { return dicInfo_; }
    void setDicInfo(Dict info) { dicInfo_ = std::move(info); }
    QLineEdit* textField() const { return textField_; }

    // The right bar button "确认".
    void onNavigationRightButtonClicked(QObject* sender) override;

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onModifyPersonalInformationRespone_UI(const Notification& notification);

    Dict dicInfo_ = Dict::object();
    QLineEdit* textField_ = nullptr;
    WaitingOverlay overlay_;
};

}  // namespace briarton
