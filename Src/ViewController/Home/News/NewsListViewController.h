#pragma once

#include "Business/BusinessManager/NewsEntityManager.h"
#include "ViewController/CommonView/StoredRowsListViewController.h"

namespace briarton {

// The community's notices ("通知公告") as cards: the stored notices at once, newer ones asked for on
// every appearance and on a pull, older ones when the list is scrolled past its end, one request
// at a time. A card is as tall as its summary needs and shows at most three lines of it; an
// important notice has a red title. A tap opens the notice's page.
class NewsListViewController : public StoredRowsListViewController {
    Q_OBJECT
public:
    explicit NewsListViewController(QWidget* parent = nullptr);
    ~NewsListViewController() override;

    const NewsEntityManager::Records& objectArray() const { return objectArray_; }
    // The row height of a summary at a width: its text measured in 15 points, any character a
    // possible break, plus 70.
    static int rowHeightFor(const QString& introduction, int width);
    // The page address of a notice with the login token, when its server may have it.
    static QString noticeAddress(const std::string& url, const std::string& token);

protected:
    void viewDidLoad() override;
    void readRows() override;
    // A card shows its notice's values and nothing else.
    std::optional<StoredRowsList::RowValues> rowValues() const override { return valuesOf(objectArray_); }

private:
    int numberOfRowsInSection(uikit::TableView* tableView, int section) override;
    QWidget* cellForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    int heightForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;

    NewsEntityManager::Records objectArray_;
};

}  // namespace briarton
