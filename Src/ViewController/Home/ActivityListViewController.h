#pragma once

#include <memory>

#include "Business/BusinessManager/ActivityEntityManager.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/BaseViewController.h"

namespace briarton {

class StoredRowsList;

// The stored community activities as a list: picture, status, title and time, a tap opening the
// activity's page. Each appearance, and a pull, asks for a refresh when rows show and for the first
// page otherwise; scrolling past the end asks for more, one request at a time.
class ActivityListViewController : public BaseViewController,
                                   private uikit::TableViewDataSource,
                                   private uikit::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 192;

    explicit ActivityListViewController(QWidget* parent = nullptr);
    ~ActivityListViewController() override;

    const ActivityEntityManager::Records& objectArray() const { return objectArray_; }
    uikit::TableView* tableView() const { return tableView_; }

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void readRows();

    int numberOfRowsInSection(uikit::TableView* tableView, int section) override;
    QWidget* cellForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void tableViewDidTriggerRefresh(uikit::TableView* tableView) override;
    void tableViewDidTriggerLoadMore(uikit::TableView* tableView) override;

    uikit::TableView* tableView_ = nullptr;
    ActivityEntityManager::Records objectArray_;
    std::unique_ptr<StoredRowsList> list_;
};

}  // namespace briarton
