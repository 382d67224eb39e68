#pragma once

#include <memory>

#include "Business/BusinessManager/NewsEntityManager.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/BaseViewController.h"

namespace briarton {

class StoredRowsList;

// The community's notices ("通知公告") as cards: the stored notices at once, newer ones asked for on
// every appearance and on a pull, older ones when the list is scrolled past its end, one request
// at a time. A card is as tall as its summary needs and shows at most three lines of it; an
// important notice has a red title. A tap opens the notice's page.
class NewsListViewController : public BaseViewController,
                               private uikit::TableViewDataSource,
                               private uikit::TableViewDelegate {
    Q_OBJECT
public:
    explicit NewsListViewController(QWidget* parent = nullptr);
    ~NewsListViewController() override;

    const NewsEntityManager::Records& objectArray() const { return objectArray_; }
    uikit::TableView* tableView() const { return tableView_; }
    // The row height of a summary at a width: its text measured in 15 points, any character a
    // possible break, plus 70.
    static int rowHeightFor(const QString& introduction, int width);
    // The page address of a notice with the login token, when its server may have it.
    static QString noticeAddress(const std::string& url, const std::string& token);

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void readRows();

    int numberOfRowsInSection(uikit::TableView* tableView, int section) override;
    QWidget* cellForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    int heightForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void tableViewDidTriggerRefresh(uikit::TableView* tableView) override;
    void tableViewDidTriggerLoadMore(uikit::TableView* tableView) override;

    uikit::TableView* tableView_ = nullptr;
    NewsEntityManager::Records objectArray_;
    std::unique_ptr<StoredRowsList> list_;
};

}  // namespace briarton
