/*
 * Ties a table to a PageNumberList of "objectArray" records, asking the business manager for the
 * first or next page and listening for both replies. refresh shows a waiting indicator and drops
 * any next page still on its way; pullToRefresh also marks that the table's refresh spinner must
 * end on the reply. A first-page reply goes to the list, then to the failure or first-page
 * callback, and only on success reloads the table.
 */
#include "ViewController/Home/HouseRental/RentalPagedList.h"

#include "Platform/Qt/UIKit/TableView.h"

namespace briarton {

using namespace RentalScreenSupport;

RentalPagedList::RentalPagedList(uikit::ViewController* screen, uikit::TableView* table,
                                 PageNumberList::EmptyFirstPage empty, Requests requests,
                                 const Announcement& listReply, const Announcement& moreReply)
    : screen_(screen),
      table_(table),
      list_("objectArray", empty),
      requests_(std::move(requests)),
      listReply_(listReply),
      moreReply_(moreReply) {
    replies_.listen(listReply_, [this](const Notification& n) { onListReply(n); });
    replies_.listen(moreReply_, [this](const Notification& n) { takeNextPage(list_, table_, replyOf(n)); });
}

void RentalPagedList::refresh() {
    waiting_.show(screen_);
    // A new first page outdates every page asked before it: a next page still on its way is dropped,
    // and its load ends here.
    if (list_.forgetLoadingMore()) {
        table_->endLoadingMore();
    }
    // When the request cannot be sent, no reply will come, so the waiting indicator is hidden at
    // once.
    if (!replies_.ask({listReply_, moreReply_}, [this](BusinessManager& managers) { requests_.firstPage(managers); })) {
        waiting_.hide();
    }
}

void RentalPagedList::pullToRefresh() {
    isRequestNewNews_ = true;
    refresh();
}

void RentalPagedList::reachEnd() {
    // loadNextPage supplies the next page's number and sends the request only when one should be
    // asked for.
    loadNextPage(list_, table_, [this](const std::string& page) {
        replies_.ask(moreReply_, [this, &page](BusinessManager& managers) { requests_.nextPage(managers, page); });
    });
}

void RentalPagedList::onListReply(const Notification& notification) {
    // The flag is reset here, so a later plain refresh does not end a refresh spinner that never
    // started.
    if (std::exchange(isRequestNewNews_, false)) {
        table_->endRefreshing();
    }
    waiting_.hide();
    bool empty = false;
    // A first page that fails leaves the table as it was and only runs the failure callback.
    if (!list_.onFirstPage(replyOf(notification), &empty)) {
        if (onFirstPageFailed_) {
            onFirstPageFailed_();
        }
        return;
    }
    if (onFirstPage_) {
        onFirstPage_(empty);
    }
    table_->reloadData();
}

}  // namespace briarton
