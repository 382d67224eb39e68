#pragma once

#include <functional>
#include <string>

#include "ViewController/Base/ReplyDesk.h"
#include "ViewController/CommonView/PageNumberList.h"
#include "ViewController/Home/HouseRental/RentalScreenSupport.h"

namespace briarton {

namespace uikit {
class TableView;
class ViewController;
}  // namespace uikit

// A rental screen's page-numbered list as its table and the manager's replies drive it: a refresh
// (appearing, pulling, a new filter) shows the waiting overlay and asks for page 1; the first-page
// reply hides it and ends a pull; the end of the table asks for the next page while the server has
// one, and that page's rows are appended with the first new row shown. The screen draws the rows.
// Only the replies to the latest refresh, and to next pages asked since, are taken: a page of a
// filter the user has left is dropped.
class RentalPagedList {
public:
    struct Requests {
        std::function<void(BusinessManager&)> firstPage;
        std::function<void(BusinessManager&, const std::string& page)> nextPage;
    };

    // Hears the first-page and next-page replies for as long as it lives.
    RentalPagedList(uikit::ViewController* screen, uikit::TableView* table, PageNumberList::EmptyFirstPage empty,
                    Requests requests, const Announcement& listReply, const Announcement& moreReply);

    // Told of each successful first page, with whether it had no row, before the table is redrawn.
    void setOnFirstPage(std::function<void(bool empty)> onFirstPage) { onFirstPage_ = std::move(onFirstPage); }
    // Told of each first page that failed; the rows shown stay.
    void setOnFirstPageFailed(std::function<void()> onFailed) { onFirstPageFailed_ = std::move(onFailed); }

    void refresh();
    void pullToRefresh();
    void reachEnd();

    const PageNumberList& list() const { return list_; }
    const ReplyDesk& replies() const { return replies_; }

private:
    void onListReply(const Notification& notification);

    uikit::ViewController* screen_;
    uikit::TableView* table_;
    PageNumberList list_;
    Requests requests_;
    std::function<void(bool empty)> onFirstPage_;
    std::function<void()> onFirstPageFailed_;
    bool isRequestNewNews_ = false;
    RentalScreenSupport::WaitingOverlay waiting_;
    const Announcement& listReply_;
    const Announcement& moreReply_;
    ReplyDesk replies_;
};

}  // namespace briarton
