#include "ViewController/Home/HouseRental/RentalPagedList.h"

#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/TableView.h"

namespace briarton {

using namespace RentalScreenSupport;

RentalPagedList::RentalPagedList(uikit::ViewController* screen, uikit::TableView* table,
                                 PageNumberList::EmptyFirstPage empty, Requests requests, const char* listReply,
                                 const char* moreReply)
    : screen_(screen), table_(table), list_("objectArray", empty), requests_(std::move(requests)) {
    NotificationCenter& center = defaultNotificationCenter();
    listObservation_ = center.addObserver(listReply, [this](const Notification& n) { onListReply(n); });
    moreObservation_ = center.addObserver(
        moreReply, [this](const Notification& n) { takeNextPage(list_, table_, replyOf(n)); });
}

void RentalPagedList::refresh() {
    waiting_.show(screen_);
    requests_.firstPage();
}

void RentalPagedList::pullToRefresh() {
    isRequestNewNews_ = true;
    refresh();
}

void RentalPagedList::reachEnd() { loadNextPage(list_, table_, requests_.nextPage); }

void RentalPagedList::onListReply(const Notification& notification) {
    if (std::exchange(isRequestNewNews_, false)) {
        table_->endRefreshing();
    }
    waiting_.hide();
    bool empty = false;
    if (!list_.onFirstPage(replyOf(notification), &empty)) {
        return;
    }
    if (onFirstPage_) {
        onFirstPage_(empty);
    }
    table_->reloadData();
}

}  // namespace briarton
