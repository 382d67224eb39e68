/*
 * Builds the rental screens' paged table, drives its next-page loading from a PageNumberList, and
 * keeps the single waiting overlay. loadNextPage and takeNextPage are the two halves of one load:
 * the first asks for the page the list hands out, and the second appends that page's reply and
 * ends the table's load.
 */
#include "ViewController/Home/HouseRental/RentalScreenSupport.h"

#include "Foundation/DictionaryExtra.h"
#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/ProgressOverlay.h"
#include "Platform/Qt/UIKit/TableView.h"
#include "ViewController/CommonView/PageNumberList.h"
#include "Platform/Qt/UIKit/ViewController.h"

namespace briarton::RentalScreenSupport {

uikit::TableView* makePagedTable(QWidget* screen, int rowHeight, uikit::TableViewDataSource* dataSource,
                                 uikit::TableViewDelegate* delegate) {
    auto* table = new uikit::TableView(screen);
    table->setObjectName(QStringLiteral("tableView"));
    table->setBackgroundColor(Qt::white);
    table->setSeparatorStyle(uikit::TableView::SeparatorStyle::None);
    table->setRowHeight(rowHeight);
    table->setRefreshEnabled(true);
    table->setLoadMoreEnabled(true);
    table->setDataSource(dataSource);
    table->setDelegate(delegate);
    return table;
}

void loadNextPage(PageNumberList& list, uikit::TableView* table, const std::function<void(const std::string&)>& ask) {
    const auto page = list.startLoadingMore();
    if (!page) {
        QMetaObject::invokeMethod(table, &uikit::TableView::endLoadingMore, Qt::QueuedConnection);
        return;
    }
    ask(*page);
}

void takeNextPage(PageNumberList& list, uikit::TableView* table, const Dict& reply) {
    // For example, 10 rows before and 20 after give lastBefore 9 and show row 10; an empty list
    // before (-1) or a reply with no new rows scrolls nowhere.
    const int lastBefore = static_cast<int>(list.objectArray().size()) - 1;
    list.onNextPage(reply);
    table->endLoadingMore();
    table->reloadData();
    if (lastBefore >= 0 && lastBefore + 1 < static_cast<int>(list.objectArray().size())) {
        table->scrollToRowAtIndexPath({0, lastBefore + 1});
    }
}

void WaitingOverlay::show(uikit::ViewController* screen) {
    // Hiding first keeps to one overlay even when show is called twice, and the second call may be
    // on another host.
    hide();
    uikit::NavigationController* navigation = screen->navigationController();
    host_ = navigation ? static_cast<QWidget*>(navigation) : static_cast<QWidget*>(screen);
    uikit::ProgressOverlay::showOn(host_);
}

void WaitingOverlay::hide() {
    // host_ is a QPointer, so a host already destroyed reads as null and is skipped.
    if (host_) {
        uikit::ProgressOverlay::hideFrom(host_);
    }
    host_.clear();
}

}  // namespace briarton::RentalScreenSupport
