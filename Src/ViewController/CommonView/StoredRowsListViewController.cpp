/*
 * Builds the screen's table and its StoredRowsList, then routes the table's refresh and load-more
 * triggers, and the screen appearing, to that list. addListTable must run before startList,
 * because the list reads and counts rows through tableView_ while it is being built. startList
 * must run before the screen appears or the table triggers, since list_ is used without a check.
 */
#include "ViewController/CommonView/StoredRowsListViewController.h"

namespace briarton {

StoredRowsListViewController::StoredRowsListViewController(QWidget* parent) : BaseViewController(parent) {}

StoredRowsListViewController::~StoredRowsListViewController() = default;

uikit::TableView* StoredRowsListViewController::addListTable() {
    tableView_ = new uikit::TableView(this);
    tableView_->setObjectName(QStringLiteral("tableView"));
    tableView_->setSeparatorStyle(uikit::TableView::SeparatorStyle::None);
    tableView_->setRefreshEnabled(true);
    tableView_->setLoadMoreEnabled(true);
    tableView_->setDataSource(this);
    tableView_->setDelegate(this);
    tableView_->setGeometry(rect());
    tableView_->show();
    return tableView_;
}

void StoredRowsListViewController::startList(StoredRowsList::Requests requests, const Announcement& listReply,
                                             const Announcement& moreReply) {
    // The three row callbacks go to the virtual readRows, to numberOfRowsInSection for section 0,
    // and to rowValues, so they reach the subclass's overrides.
    list_ = std::make_unique<StoredRowsList>(
        tableView_, std::move(requests),
        StoredRowsList::Rows{[this] { readRows(); },
                             [this] { return static_cast<std::size_t>(numberOfRowsInSection(tableView_, 0)); },
                             [this] { return rowValues(); }},
        listReply, moreReply);
}

void StoredRowsListViewController::viewWillAppear(bool animated) {
    BaseViewController::viewWillAppear(animated);
    list_->willAppear();
}

void StoredRowsListViewController::resizeEvent(QResizeEvent* event) {
    BaseViewController::resizeEvent(event);
    if (tableView_) {
        tableView_->setGeometry(rect());
    }
}

void StoredRowsListViewController::tableViewDidTriggerRefresh(uikit::TableView*) { list_->pullToRefresh(); }

void StoredRowsListViewController::tableViewDidTriggerLoadMore(uikit::TableView*) { list_->reachEnd(); }

}  // namespace briarton
