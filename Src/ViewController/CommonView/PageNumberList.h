#pragma once

#include <optional>
#include <string>
#include <utility>

#include "Foundation/Dict.h"

namespace briarton {

// A page-numbered list without its widgets: the rows (the reply's list under rowsKey), the page
// marks and whether a next page is being loaded. Some lists take every successful first page (an
// empty one empties them); others keep their rows when a first page comes back empty. A next page
// that failed or brought no rows leaves the next one unknown: none is asked for until a first page
// succeeds again.
class PageNumberList {
public:
    enum class EmptyFirstPage { Replaces, KeepsRows };

    PageNumberList(const char* rowsKey, EmptyFirstPage empty) : rowsKey_(rowsKey), empty_(empty) {}

    // A first-page reply. True when it succeeded; emptyReply tells whether its list had no row.
    bool onFirstPage(const Dict& reply, bool* emptyReply = nullptr);
    // The page the next load asks for, or nothing: while one is outstanding, without rows, on the
    // last page, or after a next page that failed or brought no rows. Asking marks the load as
    // outstanding.
    std::optional<std::string> startLoadingMore();
    // Whether startLoadingMore would ask for a page now.
    bool hasNextPage() const { return nextPage().has_value(); }
    // A next-page reply: on success its rows are appended; the load ends in every case.
    void onNextPage(const Dict& reply);
    // Ends the outstanding load, whose reply will not be taken (a new first page was asked); true
    // when there was one.
    bool forgetLoadingMore() { return std::exchange(isLoadingHistory_, false); }

    const Dict& objectArray() const { return objectArray_; }
    const std::string& pageIndex() const { return pageIndex_; }
    const std::string& totalPage() const { return totalPage_; }
    bool isLoadingHistory() const { return isLoadingHistory_; }

private:
    std::optional<long> nextPage() const;
    // A reply without readable page marks keeps the ones known, so that a next page is never the
    // first one again.
    void takeMarks(const Dict& reply);

    const char* rowsKey_;
    EmptyFirstPage empty_;
    Dict objectArray_ = Dict::array();
    std::string pageIndex_ = "1";
    std::string totalPage_;
    bool isLoadingHistory_ = false;
    bool nextPageUnknown_ = false;
};

}  // namespace briarton
