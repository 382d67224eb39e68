#pragma once

#include <optional>

#include <QString>

#include "Foundation/Dict.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/BaseViewController.h"
#include "ViewController/Base/WaitingOverlay.h"

namespace briarton {

// "用户认证": the user's house bindings grouped by community, each with the identity and the state
// of its review. A swipe removes a binding; the footer opens the binding form for a new one and
// says what to do when a review takes long, with the property's service number, which a tap
// dials. The list and the number are fetched anew on every appearance.
class UserPermissonRootViewController : public BaseViewController,
                                        public uikit::TableViewDataSource,
                                        public uikit::TableViewDelegate {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

    // The groups of the last good reply: `communityName` and the bindings under `matchList`.
    const Dict& objectArray() const { return objectArray_; }
    const std::optional<QString>& telNumber() const { return telNumber_; }
    uikit::TableView* tableView() const { return tableView_; }

    void deleteRow(const uikit::IndexPath& indexPath);
    // The "添加用户认证" button.
    void addAuthentication();

    int numberOfSectionsInTableView(uikit::TableView* tableView) override;
    int numberOfRowsInSection(uikit::TableView* tableView, int section) override;
    QWidget* cellForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    QStringList editActionsForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    int heightForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    int heightForHeaderInSection(uikit::TableView* tableView, int section) override;
    QWidget* viewForHeaderInSection(uikit::TableView* tableView, int section) override;
    void commitEditActionForRowAtIndexPath(uikit::TableView* tableView, int action,
                                           const uikit::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onAuthentificationListResponse_UI(const Notification& notification);
    void onDeleteRegisterHouseResponse_UI(const Notification& notification);
    void onCallCenterListResponse_UI(const Notification& notification);
    void requestList();
    void buildFooter();
    const Dict* bindingAt(const uikit::IndexPath& indexPath) const;
    int bindingCount(int section) const;

    Dict objectArray_ = Dict::array();
    std::optional<QString> telNumber_;
    uikit::TableView* tableView_ = nullptr;
    WaitingOverlay overlay_;
};

}  // namespace briarton
