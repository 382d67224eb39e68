#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "ViewController/Base/ReplyDesk.h"
#include "ViewController/Base/WaitingOverlay.h"
#include "ViewController/CommonView/PageNumberList.h"
#include "ViewController/CommonView/TableFiller.h"

class QWidget;

namespace briarton {

namespace uikit {
class TableView;
class TableViewDataSource;
class TableViewDelegate;
class ViewController;
}  // namespace uikit

// The white table of a page-numbered list, without separators, that pulls to refresh and loads more
// at its end.
uikit::TableView* addPagedTable(QWidget* screen, uikit::TableViewDataSource* dataSource,
                                uikit::TableViewDelegate* delegate);

// A page-numbered list as its table and the manager's replies drive it. A refresh (appearing,
// pulling, a new filter or category) asks for page 1, behind the waiting overlay where the screen
// wants one; the first-page reply takes it down and ends a pull. The end of the table asks for the
// next page while the server has one, one page at a time, and that page's rows are appended with the
// first new row shown. Rows that end inside the table leave nothing to scroll to that end: the
// next page is then asked without it, after a page has come and been laid out and whenever the table
// changes its size, until the rows reach past the table's bottom or the last page has come. A page
// that did not move the page marks on asks for no other by itself; one that failed or brought no
// rows asks for no other at all, at the end of the table either, until a first page comes again.
// Only the replies to the
// latest refresh, and to next pages asked since, are taken: a page of a filter the resident has left
// is dropped, and a refresh ends the load of a next page still on its way. The screen draws the rows.
class PagedList {
public:
    struct Requests {
        std::function<void(BusinessManager&)> firstPage;
        std::function<void(BusinessManager&, const std::string& page)> nextPage;
    };

    // Asks and hears through the screen's desk, the first-page and next-page replies for as long as
    // it lives. The rows say where a reply keeps its list and what an empty first page does.
    PagedList(ReplyDesk& replies, uikit::TableView* table, PageNumberList rows, Requests requests,
              const Announcement& listReply, const Announcement& moreReply);
    ~PagedList();

    // Each refresh shows the waiting overlay over the screen until its reply.
    void waitOver(uikit::ViewController* screen) { waitingScreen_ = screen; }
    // Told of each successful first page, with whether it had no row, before the table is redrawn.
    void setOnFirstPage(std::function<void(bool empty)> onFirstPage) { onFirstPage_ = std::move(onFirstPage); }
    // Told of each first page that failed; the rows shown stay.
    void setOnFirstPageFailed(std::function<void()> onFailed) { onFirstPageFailed_ = std::move(onFailed); }
    // Told of the rows a next page appended, from the first new one, before the table is redrawn.
    void setOnMoreRows(std::function<void(std::size_t firstNew)> onMoreRows) { onMoreRows_ = std::move(onMoreRows); }

    void refresh();
    void pullToRefresh();
    void reachEnd();
    // Ends a pull without a list reply (another reply the refresh waited for came first).
    void endPull();

    const PageNumberList& list() const { return list_; }
    const ReplyDesk& replies() const { return replies_; }

private:
    void onListReply(const Notification& notification);
    void onMoreReply(const Notification& notification);

    uikit::TableView* table_;
    PageNumberList list_;
    Requests requests_;
    std::function<void(bool empty)> onFirstPage_;
    std::function<void()> onFirstPageFailed_;
    std::function<void(std::size_t firstNew)> onMoreRows_;
    uikit::ViewController* waitingScreen_ = nullptr;
    WaitingOverlay waiting_;
    bool isRequestNewNews_ = false;
    const Announcement& listReply_;
    const Announcement& moreReply_;
    ReplyDesk& replies_;
    TableFiller filler_;
};

}  // namespace briarton
