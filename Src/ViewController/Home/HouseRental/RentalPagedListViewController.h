#pragma once

#include <memory>

#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/BaseViewController.h"
#include "ViewController/CommonView/PagedList.h"

namespace briarton {

// A rental screen whose table shows a page-numbered list of listings (PagedList, behind the waiting
// overlay): the first page is asked for each time the screen appears and on a pull, the next one at
// the end of the table, and the table has a row for each listing of the list. The screen places the
// table, builds the rows and says what each page request sends.
class RentalPagedListViewController : public BaseViewController,
                                      public uikit::TableViewDataSource,
                                      public uikit::TableViewDelegate {
    Q_OBJECT
public:
    ~RentalPagedListViewController() override;

    const PageNumberList& list() const { return paging_->list(); }
    const PagedList& paging() const { return *paging_; }
    uikit::TableView* tableView() const { return tableView_; }

    int numberOfRowsInSection(uikit::TableView* tableView, int section) override;
    void tableViewDidTriggerRefresh(uikit::TableView* tableView) override;
    void tableViewDidTriggerLoadMore(uikit::TableView* tableView) override;

protected:
    explicit RentalPagedListViewController(QWidget* parent);

    // The white table with rows that high, this screen its data source and delegate.
    uikit::TableView* addPagedTable(int rowHeight);
    // Follows the list's first-page and next-page replies from now on.
    PagedList& startPaging(PageNumberList::EmptyFirstPage empty, PagedList::Requests requests,
                           const Announcement& listReply, const Announcement& moreReply);
    // Asks for the first page again, as a new filter does.
    void refreshList();

    void viewWillAppear(bool animated) override;

private:
    uikit::TableView* tableView_ = nullptr;
    std::unique_ptr<PagedList> paging_;
};

}  // namespace briarton
