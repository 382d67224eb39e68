#pragma once

#include <QList>

#include "Business/BusinessManager/ActivityEntityManager.h"
#include "Foundation/NotificationCenter.h"
#include "ViewController/Base/BaseViewController.h"

class QScrollArea;

namespace briarton {

// The stored community activities as a list: picture, status, title and time, a tap opening the
// activity's page. Each appearance, and a refresh (F5), asks for a refresh when rows show and for
// the first page otherwise; reaching the end asks for more, one request at a time.
class ActivityListViewController : public BaseViewController {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 192;

    explicit ActivityListViewController(QWidget* parent = nullptr);

    const ActivityEntityManager::Records& objectArray() const { return objectArray_; }
    bool isLoadingMore() const { return loadingMore_; }
    // The request of an appearance or a refresh.
    void refresh();
    // The next page, unless one is on its way or no rows show.
    void loadMore();

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void onList(const Notification& notification);
    void onMoreList(const Notification& notification);
    void readRows();
    void reloadTable();
    void didSelectRow(int row);

    QScrollArea* tableView_ = nullptr;
    QWidget* tableContent_ = nullptr;
    QWidget* footer_ = nullptr;
    QList<QWidget*> rows_;
    ActivityEntityManager::Records objectArray_;
    bool loadingMore_ = false;
    Observation listObservation_;
    Observation moreObservation_;
};

}  // namespace briarton
