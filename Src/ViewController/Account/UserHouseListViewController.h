#pragma once

#include "Foundation/Dict.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/BaseViewController.h"
#include "ViewController/Base/WaitingOverlay.h"

namespace briarton {

// "房下账号": for each of the owner's houses, the accounts bound to it with their identity and the
// state of their binding. The owner removes another account by swiping its row (never their own),
// opens a request waiting for review, and adds an account to a house. Fetched anew on every
// appearance.
class UserHouseListViewController : public BaseViewController,
                                    public uikit::TableViewDataSource,
                                    public uikit::TableViewDelegate {
    Q_OBJECT
public:
    using BaseViewController::BaseViewController;

    // The houses of the last good reply, each with `communityName`, `houseId`, `houseName` and
    // its accounts under `objectArray2`.
    const Dict& objectArray() const { return objectArray_; }
    uikit::TableView* tableView() const { return tableView_; }

    // What swiping a row and tapping "删除" does.
    void deleteRow(const uikit::IndexPath& indexPath);
    // Opens the add screen for that house.
    void addAccount(const QString& houseId);
    // Deselects the selected row. Nothing calls it: a tapped row that opens nothing stays selected.
    void deselectRowDelay();

    int numberOfSectionsInTableView(uikit::TableView* tableView) override;
    int numberOfRowsInSection(uikit::TableView* tableView, int section) override;
    QWidget* cellForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    QStringList editActionsForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    int heightForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    int heightForHeaderInSection(uikit::TableView* tableView, int section) override;
    QWidget* viewForHeaderInSection(uikit::TableView* tableView, int section) override;
    void didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void commitEditActionForRowAtIndexPath(uikit::TableView* tableView, int action,
                                           const uikit::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void onRelevanceMyHouseListResponse_UI(const Notification& notification);
    void onDeleteRelevanceHouseResponse_UI(const Notification& notification);
    void requestList();
    void setOneHouseFooter();
    const Dict* accountAt(const uikit::IndexPath& indexPath) const;
    int accountCount(int section) const;

    Dict objectArray_ = Dict::array();
    uikit::TableView* tableView_ = nullptr;
    WaitingOverlay overlay_;
};

}  // namespace briarton
