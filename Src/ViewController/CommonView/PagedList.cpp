#include "ViewController/CommonView/PagedList.h"

#include <QMetaObject>

#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/ScreenText.h"
#include "ViewController/Base/ScreenViews.h"

namespace briarton {

uikit::TableView* addPagedTable(QWidget* screen, uikit::TableViewDataSource* dataSource,
                                uikit::TableViewDelegate* delegate) {
    uikit::TableView* table = addPlainTableView(screen, dataSource, delegate);
    table->setBackgroundColor(Qt::white);
    table->setRefreshEnabled(true);
    table->setLoadMoreEnabled(true);
    return table;
}

PagedList::PagedList(ReplyDesk& replies, uikit::TableView* table, PageNumberList rows, Requests requests,
                     const Announcement& listReply, const Announcement& moreReply)
    : table_(table),
      list_(std::move(rows)),
      requests_(std::move(requests)),
      listReply_(listReply),
      moreReply_(moreReply),
      replies_(replies),
      filler_(table, [this] { return list_.hasNextPage(); }) {
    replies_.listen(listReply_, [this](const Notification& n) { onListReply(n); });
    replies_.listen(moreReply_, [this](const Notification& n) { onMoreReply(n); });
}

PagedList::~PagedList() = default;

void PagedList::refresh() {
    if (waitingScreen_) {
        waiting_.show(waitingScreen_);
    }
    // A new first page outdates every page asked before it: a next page still on its way is dropped,
    // and its load ends here.
    if (list_.forgetLoadingMore()) {
        table_->endLoadingMore();
    }
    if (!replies_.ask({listReply_, moreReply_}, [this](BusinessManager& managers) { requests_.firstPage(managers); })) {
        waiting_.hide();
    }
}

void PagedList::pullToRefresh() {
    isRequestNewNews_ = true;
    refresh();
}

void PagedList::endPull() {
    if (std::exchange(isRequestNewNews_, false)) {
        table_->endRefreshing();
    }
}

void PagedList::reachEnd() {
    const auto page = list_.startLoadingMore();
    if (page && replies_.ask(moreReply_,
                             [this, &page](BusinessManager& managers) { requests_.nextPage(managers, *page); })) {
        return;
    }
    list_.forgetLoadingMore();
    // Ended once this call has returned: ended from inside, the table, still at its end, would start
    // the next load at once, over and over.
    QMetaObject::invokeMethod(table_, &uikit::TableView::endLoadingMore, Qt::QueuedConnection);
}

void PagedList::onListReply(const Notification& notification) {
    endPull();
    waiting_.hide();
    bool empty = false;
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
    filler_.fill();
}

void PagedList::onMoreReply(const Notification& notification) {
    const std::size_t before = list_.objectArray().size();
    const std::string pageBefore = list_.pageIndex();
    list_.onNextPage(replyOf(notification));
    table_->endLoadingMore();
    const std::size_t after = list_.objectArray().size();
    if (after > before && onMoreRows_) {
        onMoreRows_(before);
    }
    table_->reloadData();
    // The first new row shows under the last one seen before.
    if (before > 0 && after > before) {
        table_->scrollToRowAtIndexPath({0, static_cast<int>(before)});
    }
    // A refused page, or one without new marks, would be asked for again and again.
    if (replySucceeded(notification) && list_.pageIndex() != pageBefore) {
        filler_.fill();
    }
}

}  // namespace briarton
