#pragma once

#include <optional>

#include <QPointer>

#include "Foundation/Dict.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/BaseViewController.h"

namespace briarton {

// The receiver of a house picked in the house picker.
class AccountListRootViewDelegate {
public:
    virtual ~AccountListRootViewDelegate() = default;
    // The tapped row, a certified house as the server sent it (see CertifiedHouse.h): send its
    // `houseId`, show its `houseDetail`.
    virtual void selectHouse(const Dict& house) {}
};

// "已认证房产": the houses the current account is bound to, each with the user's identity in it and
// the state of the binding; and the house picker of every form that needs a house.
//
// How a form picks a house (the form derives from AccountListRootViewDelegate):
//
//     auto* picker = new AccountListRootViewController;
//     picker->setHidesBottomBarWhenPushed(true);
//     picker->setIsSelectHouse(true);
//     picker->setAccountListRootViewDelegate(this);
//     picker->setObjectArray(houses);  // optional: a list the form holds already; nothing is asked then
//     navigationController()->pushViewController(picker, true);
//
// A tap on a row calls the form's selectHouse() with that house and pops the picker; every row can
// be picked, whatever the state of its binding. Going back picks nothing. The delegate is not owned:
// a delegate that is a QObject (every screen is) and goes away first is simply not called.
//
// Without a list given, the picker asks the account manager for the certified houses when it is
// about to appear, until one answer succeeds. It takes only the answers to its own requests: an
// opener asking for the list at the same time does not fill the picker.
class AccountListRootViewController : public BaseViewController,
                                      public uikit::TableViewDataSource,
                                      public uikit::TableViewDelegate {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

    // The rows; unset until given or answered.
    const std::optional<Dict>& objectArray() const { return objectArray_; }
    void setObjectArray(const Dict& houses);

    bool isSelectHouse() const { return isSelectHouse_; }
    void setIsSelectHouse(bool picker) { isSelectHouse_ = picker; }

    AccountListRootViewDelegate* accountListRootViewDelegate() const;
    void setAccountListRootViewDelegate(AccountListRootViewDelegate* delegate);

    uikit::TableView* tableView() const { return tableView_; }
    int numberOfRows() const;
    // What a tap on the row does.
    void didSelectRow(int row);
    // Deselects the selected row. Nothing calls it: outside picker mode a tapped row stays selected.
    void deselectRowDelay();

    int numberOfRowsInSection(uikit::TableView* tableView, int section) override;
    QWidget* cellForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void requestRegisterHouseListResponse_UI(const Notification& notification);

    std::optional<Dict> objectArray_;
    bool isSelectHouse_ = false;
    AccountListRootViewDelegate* delegate_ = nullptr;
    QPointer<QObject> delegateObject_;
    bool delegateIsObject_ = false;
    uikit::TableView* tableView_ = nullptr;
};

}  // namespace briarton
