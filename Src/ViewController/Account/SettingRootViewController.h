#pragma once

#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/BaseViewController.h"

class QCheckBox;

namespace briarton {

// The settings of the "我的" tab: the push switch (drawn from the stored account's canPush each
// time the table reloads), the password change, the feedback form, the about page, and the
// sign-out after a confirmation. Opened with plain construction and the bottom bar hidden.
class SettingRootViewController : public BaseViewController,
                                  private uikit::TableViewDataSource,
                                  private uikit::TableViewDelegate {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

    uikit::TableView* tableView() const { return tableView_; }
    // The switch of the push row as last drawn.
    QCheckBox* pushSwitch() const;
    // A tap on the row.
    void didSelectRow(int row);
    // The footer's "退出当前登陆": asks "您确定退出吗？" first.
    void onLogoutButtonClicked();

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int numberOfRowsInSection(uikit::TableView* tableView, int section) override;
    QWidget* cellForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    int heightForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void pushSwitchChanged(bool on);
    void requestIsPushMessageRespone_UI(const Notification& notification);
    bool storedCanPush() const;

    uikit::TableView* tableView_ = nullptr;
};

}  // namespace briarton
