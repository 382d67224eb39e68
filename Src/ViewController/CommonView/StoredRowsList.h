#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Business/BusinessManager.h"
#include "ViewController/Base/ReplyDesk.h"
#include "ViewController/CommonView/TableFiller.h"
#include "ViewController/CommonView/UnmarkedPages.h"

namespace briarton {

namespace uikit {
class TableView;
}

// How a list whose rows its manager stores talks to the table and to the manager's replies:
// appearing and pulling ask for newer rows (a refresh while rows show, else the first page); the
// end of the list asks for the next page, once, until its reply, and not after a next page that
// brought no rows or failed until a refresh succeeds (UnmarkedPages); a successful reply of either kind
// has the screen read its stored rows again and redraw. A pull ends with the next list reply, a
// load at the end with its own reply, whatever they say. Rows that end inside the table leave
// nothing to scroll to that end: the next page is then asked without it, while the replies say one
// may exist (UnmarkedPages). Only the replies to the list's own latest requests are taken. The
// screen keeps its rows and cells.
class StoredRowsList {
public:
    // The manager's three list requests; a missing one is not asked.
    struct Requests {
        std::function<void(BusinessManager&)> firstPage;
        std::function<void(BusinessManager&)> refresh;
        std::function<void(BusinessManager&)> nextPage;

        // The three requests of one of the business layer's managers.
        template <class Manager>
        static Requests of(Manager& (BusinessManager::*manager)() const, void (Manager::*firstPage)(),
                           void (Manager::*refresh)(), void (Manager::*nextPage)()) {
            const auto call = [manager](void (Manager::*request)()) {
                return [manager, request](BusinessManager& managers) { ((managers.*manager)().*request)(); };
            };
            return {call(firstPage), call(refresh), call(nextPage)};
        }
    };
    // What a list shows of its rows, value for value: a text per row that tells its values apart.
    using RowValues = std::vector<std::string>;
    // What the screen does with its stored rows: read them again, count those it shows, and say
    // what they hold (nothing: the table is built again after every read).
    struct Rows {
        std::function<void()> read;
        std::function<std::size_t()> count;
        std::function<std::optional<RowValues>()> values{};
    };

    // Shows the stored rows at once and hears the list and next-page replies for as long as it lives.
    StoredRowsList(uikit::TableView* tableView, Requests requests, Rows rows, const Announcement& listReply,
                   const Announcement& moreReply);

    // The screen came into view.
    void willAppear();
    // The table was pulled down.
    void pullToRefresh();
    // The table was scrolled past its end.
    void reachEnd();

    bool isRequestNewNews() const { return isRequestNewNews_; }
    bool isLoadingHistory() const { return isLoadingHistory_; }
    const ReplyDesk& replies() const { return replies_; }

private:
    void requestNewer();
    void onListReply(const Notification& notification);
    void onMoreReply(const Notification& notification);
    // Reads the stored rows again and redraws, unless they hold what the table shows (a screen
    // shown again, a refresh that brought nothing new); true when there are more of them than before.
    bool reload();

    uikit::TableView* tableView_;
    Requests requests_;
    Rows rows_;
    bool isRequestNewNews_ = false;
    bool isLoadingHistory_ = false;
    const Announcement& listReply_;
    const Announcement& moreReply_;
    ReplyDesk replies_;
    UnmarkedPages pages_;
    TableFiller filler_;
    // What the table was last built from; none before the first build, or when the screen does not say.
    std::optional<RowValues> shown_;
};

}  // namespace briarton
