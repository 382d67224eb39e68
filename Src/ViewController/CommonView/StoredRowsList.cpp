#include "ViewController/CommonView/StoredRowsList.h"

#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/DefaultNotificationCenter.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/Base/ScreenText.h"

namespace briarton {

namespace {

void ask(const std::function<void()>& request) {
    if (request) {
        request();
    }
}

}  // namespace

StoredRowsList::StoredRowsList(uikit::TableView* tableView, Requests requests, Rows rows, const char* listReply,
                               const char* moreReply)
    : tableView_(tableView), requests_(std::move(requests)), rows_(std::move(rows)) {
    reload();
    NotificationCenter& center = defaultNotificationCenter();
    listObservation_ = center.addObserver(listReply, [this](const Notification& n) { onListReply(n); });
    moreObservation_ = center.addObserver(moreReply, [this](const Notification& n) { onMoreReply(n); });
}

void StoredRowsList::requestNewer() { ask(rows_.count() == 0 ? requests_.firstPage : requests_.refresh); }

void StoredRowsList::willAppear() { requestNewer(); }

void StoredRowsList::pullToRefresh() {
    isRequestNewNews_ = true;
    requestNewer();
}

void StoredRowsList::reachEnd() {
    if (isLoadingHistory_) {
        return;
    }
    if (rows_.count() == 0 || !requests_.nextPage) {
        tableView_->endLoadingMore();
        return;
    }
    isLoadingHistory_ = true;
    requests_.nextPage();
}

void StoredRowsList::reload() {
    rows_.read();
    tableView_->reloadData();
}

void StoredRowsList::onListReply(const Notification& notification) {
    if (isRequestNewNews_) {
        isRequestNewNews_ = false;
        tableView_->endRefreshing();
    }
    if (replySucceeded(notification)) {
        reload();
    }
}

void StoredRowsList::onMoreReply(const Notification& notification) {
    if (replySucceeded(notification)) {
        reload();
    }
    isLoadingHistory_ = false;
    tableView_->endLoadingMore();
}

}  // namespace briarton
