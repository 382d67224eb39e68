/*
 * Declares the call-centre screen, which serves as its own table's data source and delegate.
 * objectArray_ holds the list from the last successful reply, and tableView_ stays null until
 * viewDidLoad creates it, so both accessors mean something only after that.
 */
#pragma once

#include "Foundation/Dict.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/BaseViewController.h"

namespace briarton {

// "客服中心": the service desk's phone numbers of the current community, each with a call button.
class CallCenterViewController : public BaseViewController,
                                 public uikit::TableViewDataSource,
                                 public uikit::TableViewDelegate {
    Q_OBJECT
public:
    const Dict& objectArray() const { return objectArray_; }
    uikit::TableView* tableView() const { return tableView_; }
    // The call button of the row.
    void telButton(int row);

    int numberOfRowsInSection(uikit::TableView* tableView, int section) override;
    QWidget* cellForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    // Returning no index path makes every row unselectable, so only the call button reacts.
    std::optional<uikit::IndexPath> willSelectRowAtIndexPath(uikit::TableView*, const uikit::IndexPath&) override {
        return std::nullopt;
    }
    void tableViewDidTriggerRefresh(uikit::TableView* tableView) override;

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void requestCallCenterList();
    void onRequestCallCenterListResponse_UI(const Notification& notification);

    Dict objectArray_ = Dict::array();
    // Set only by a pull to refresh, so the next reply knows to end the refresh control.
    bool isRequestNewNews_ = false;
    uikit::TableView* tableView_ = nullptr;
};

}  // namespace briarton
