/*
 * Gives a rental screen its paged table and the PagedList behind it. addPagedTable makes the table
 * with this screen as its data source and delegate, and startPaging builds the list on that table.
 * The table's refresh, load-more and row-count calls are then passed on to the list. startPaging
 * must run after addPagedTable and before the screen first appears, since viewWillAppear and the
 * table callbacks use the list without checking it.
 */
#include "ViewController/Home/HouseRental/RentalPagedListViewController.h"

namespace briarton {

RentalPagedListViewController::RentalPagedListViewController(QWidget* parent) : BaseViewController(parent) {}

RentalPagedListViewController::~RentalPagedListViewController() = default;

uikit::TableView* RentalPagedListViewController::addPagedTable(int rowHeight) {
    tableView_ = briarton::addPagedTable(this, this, this);
    tableView_->setRowHeight(rowHeight);
    return tableView_;
}

PagedList& RentalPagedListViewController::startPaging(PageNumberList::EmptyFirstPage empty, PagedList::Requests requests,
                                                      const Announcement& listReply, const Announcement& moreReply) {
    paging_ = std::make_unique<PagedList>(replies(), tableView_, PageNumberList("objectArray", empty),
                                          std::move(requests), listReply, moreReply);
    paging_->waitOver(this);
    return *paging_;
}

void RentalPagedListViewController::refreshList() { paging_->refresh(); }

void RentalPagedListViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    paging_->refresh();
}

int RentalPagedListViewController::numberOfRowsInSection(uikit::TableView*, int) {
    return static_cast<int>(list().objectArray().size());
}

void RentalPagedListViewController::tableViewDidTriggerRefresh(uikit::TableView*) { paging_->pullToRefresh(); }

void RentalPagedListViewController::tableViewDidTriggerLoadMore(uikit::TableView*) { paging_->reachEnd(); }

}  // namespace briarton
