#pragma once

#include "Business/BusinessManager/ActivityEntityManager.h"
#include "ViewController/CommonView/StoredRowsListViewController.h"

namespace briarton {

// The stored community activities as a list: picture, status, title and time, a tap opening the
// activity's page. Each appearance, and a pull, asks for a refresh when rows show and for the first
// page otherwise; scrolling past the end asks for more, one request at a time.
class ActivityListViewController : public StoredRowsListViewController {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 192;

    explicit ActivityListViewController(QWidget* parent = nullptr);
    ~ActivityListViewController() override;

    const ActivityEntityManager::Records& objectArray() const { return objectArray_; }

protected:
    void viewDidLoad() override;
    void readRows() override;

private:
    int numberOfRowsInSection(uikit::TableView* tableView, int section) override;
    QWidget* cellForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;

    ActivityEntityManager::Records objectArray_;
};

}  // namespace briarton
