#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/BaseViewController.h"

namespace briarton {

class StoredRowsList;

// The visitor passes the resident has issued in the current community, as the visitor manager
// stores them: every time the screen comes into view it asks for the newest (or, with nothing
// stored, the first page); pulling down refreshes and scrolling past the end loads older passes,
// one request at a time.
class VisitorHistoryListViewController : public BaseViewController,
                                         public uikit::TableViewDataSource,
                                         public uikit::TableViewDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 195;

    // One pass as a row shows it.
    struct Row {
        std::string propertyName;
        std::string startDate;
        std::string endDate;
        std::string canUsedTimes;
        std::optional<std::string> isEffect;
    };

    explicit VisitorHistoryListViewController(QWidget* parent = nullptr);
    ~VisitorHistoryListViewController() override;

    const std::vector<Row>& objectArray() const { return objectArray_; }
    uikit::TableView* tableView() const { return tableView_; }
    bool isRequestNewNews() const;
    bool isLoadingHistory() const;

    int numberOfRowsInSection(uikit::TableView* tableView, int section) override;
    QWidget* cellForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;
    void tableViewDidTriggerRefresh(uikit::TableView* tableView) override;
    void tableViewDidTriggerLoadMore(uikit::TableView* tableView) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void readStoredPasses();

    std::vector<Row> objectArray_;
    uikit::TableView* tableView_ = nullptr;
    std::unique_ptr<StoredRowsList> list_;
};

}  // namespace briarton
