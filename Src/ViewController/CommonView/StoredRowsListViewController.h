#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <variant>

#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/BaseViewController.h"
#include "ViewController/CommonView/StoredRowsList.h"

namespace briarton {

// A screen whose one table lists the rows its manager stores: the table fills the screen, pulls to
// refresh and loads more at its end, and its StoredRowsList asks for rows as the screen appears, is
// pulled and is scrolled past its end, or while its rows end inside the table. The screen keeps its rows, builds its cells and says how to
// read the stored rows again.
class StoredRowsListViewController : public BaseViewController,
                                     public uikit::TableViewDataSource,
                                     public uikit::TableViewDelegate {
    Q_OBJECT
public:
    ~StoredRowsListViewController() override;

    uikit::TableView* tableView() const { return tableView_; }
    bool isRequestNewNews() const { return list_ && list_->isRequestNewNews(); }
    bool isLoadingHistory() const { return list_ && list_->isLoadingHistory(); }
    const StoredRowsList& list() const { return *list_; }

    void tableViewDidTriggerRefresh(uikit::TableView* tableView) override;
    void tableViewDidTriggerLoadMore(uikit::TableView* tableView) override;

protected:
    explicit StoredRowsListViewController(QWidget* parent);

    // The table, without separators, this screen its data source and delegate; the screen sets
    // the rest of its look before startList().
    uikit::TableView* addListTable();
    // Shows the stored rows at once and follows the manager's list and next-page replies from now on.
    void startList(StoredRowsList::Requests requests, const Announcement& listReply, const Announcement& moreReply);
    // Reads the stored rows again; the table is redrawn right after, unless the rows' values say
    // they are those it shows.
    virtual void readRows() = 0;
    // The values of the rows read, row by row, when the cells show nothing else; none: the table is
    // built again after every read.
    virtual std::optional<StoredRowsList::RowValues> rowValues() const { return std::nullopt; }
    // The values of stored records, for rowValues(): each one marked with its kind, a text with its
    // length, so that no two rows of different values give the same text.
    template <class Records>
    static StoredRowsList::RowValues valuesOf(const Records& records) {
        StoredRowsList::RowValues values;
        values.reserve(records.size());
        for (const auto& record : records) {
            std::string& row = values.emplace_back();
            for (std::size_t i = 0; record && i < record->entity().attributes().size(); ++i) {
                std::visit(
                    [&row](const auto& value) {
                        using Kind = std::decay_t<decltype(value)>;
                        if constexpr (std::is_same_v<Kind, std::string>) {
                            row += 's' + std::to_string(value.size()) + ':' + value;
                        } else if constexpr (std::is_same_v<Kind, std::monostate>) {
                            row += 'n';
                        } else if constexpr (std::is_integral_v<Kind>) {
                            row += 'i' + std::to_string(value) + ';';
                        } else {
                            row += 'd' + std::to_string(value.time_since_epoch().count()) + ';';
                        }
                    },
                    record->valueAt(i));
            }
        }
        return values;
    }

    void viewWillAppear(bool animated) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    uikit::TableView* tableView_ = nullptr;
    std::unique_ptr<StoredRowsList> list_;
};

}  // namespace briarton
