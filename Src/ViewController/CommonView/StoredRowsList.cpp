/*
 * Drives a table of stored rows from the manager's replies. Requests go out through replies_, and
 * each successful reply reads the stored rows again, redraws if they changed, and lets pages_ and
 * filler_ decide whether a next page is worth asking for. isRequestNewNews_ and isLoadingHistory_
 * track a pull and an end load, so that each one ends with its reply.
 */
#include "ViewController/CommonView/StoredRowsList.h"

#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/ScreenText.h"

namespace briarton {

StoredRowsList::StoredRowsList(uikit::TableView* tableView, Requests requests, Rows rows,
                               const Announcement& listReply, const Announcement& moreReply)
    : tableView_(tableView),
      requests_(std::move(requests)),
      rows_(std::move(rows)),
      listReply_(listReply),
      moreReply_(moreReply),
      filler_(tableView, [this] { return pages_.nextPageMayExist(); }) {
    // The rows are shown before any reply is heard; filler_ can already use pages_, because pages_
    // is declared and built before it.
    reload();
    replies_.listen(listReply_, [this](const Notification& n) { onListReply(n); });
    replies_.listen(moreReply_, [this](const Notification& n) { onMoreReply(n); });
}

void StoredRowsList::requestNewer() {
    const auto& request = rows_.count() == 0 ? requests_.firstPage : requests_.refresh;
    // The rows are read from the store whichever page answers, so a next page still on its way is
    // still taken (and ends its load).
    if (request) {
        replies_.ask(listReply_, request);
    }
}

void StoredRowsList::willAppear() { requestNewer(); }

void StoredRowsList::pullToRefresh() {
    isRequestNewNews_ = true;
    requestNewer();
}

void StoredRowsList::reachEnd() {
    if (isLoadingHistory_) {
        return;
    }
    if (rows_.count() == 0 || !requests_.nextPage || !pages_.endMayAsk()) {
        tableView_->endLoadingMore();
        return;
    }
    // ask() reports whether the request went out; when it did not, the load at the end is ended at
    // once instead of waiting for a reply.
    isLoadingHistory_ = replies_.ask(moreReply_, requests_.nextPage);
    if (!isLoadingHistory_) {
        tableView_->endLoadingMore();
    }
}

bool StoredRowsList::reload() {
    const std::size_t before = rows_.count();
    rows_.read();
    std::optional<RowValues> now = rows_.values ? rows_.values() : std::nullopt;
    // Redraws unless the old and new values both exist and are equal, so a screen that gives no
    // values redraws after every read.
    if (!now || !shown_ || *now != *shown_) {
        tableView_->reloadData();
    }
    shown_ = std::move(now);
    return rows_.count() > before;
}

void StoredRowsList::onListReply(const Notification& notification) {
    if (isRequestNewNews_) {
        isRequestNewNews_ = false;
        tableView_->endRefreshing();
    }
    if (replySucceeded(notification)) {
        pages_.listReplied(reload());
        filler_.fill();
    }
}

void StoredRowsList::onMoreReply(const Notification& notification) {
    // A failed reply skips reload() and counts as bringing no rows.
    const bool broughtRows = replySucceeded(notification) && reload();
    isLoadingHistory_ = false;
    tableView_->endLoadingMore();
    pages_.nextPageReplied(broughtRows);
    filler_.fill();
}

}  // namespace briarton
