#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ViewController/CommonView/StoredRowsListViewController.h"

namespace briarton {

// The visitor passes the resident has issued in the current community, as the visitor manager
// stores them: every time the screen comes into view it asks for the newest (or, with nothing
// stored, the first page); pulling down refreshes and scrolling past the end loads older passes,
// one request at a time.
class VisitorHistoryListViewController : public StoredRowsListViewController {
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
    // Appends older passes below the rows shown and scrolls so that the row that was last sits at
    // the bottom with the start of the next one below it. The stored list is not changed, so the
    // next reply shows the manager's rows again.
    void addHistoryNewsToDataSource(const std::vector<Row>& rows);

    int numberOfRowsInSection(uikit::TableView* tableView, int section) override;
    QWidget* cellForRowAtIndexPath(uikit::TableView* tableView, const uikit::IndexPath& indexPath) override;

protected:
    void viewDidLoad() override;
    void readRows() override;

private:
    std::vector<Row> objectArray_;
};

}  // namespace briarton
