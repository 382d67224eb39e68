#pragma once

#include <optional>
#include <string>

#include "Foundation/Dict.h"

namespace briarton {

// The page-numbered business list of the yellow pages, without its widgets: which page each request
// asks for and what each reply does to the rows and the page marks.
class YellowPageList {
public:
    // The page a refresh asks for: the first, so that every page can be reached again afterwards.
    static std::string refreshPage() { return "1"; }

    // A first-page or refresh reply: on success with at least one business its page replaces the
    // rows. A reply without page marks keeps the ones known.
    void onListReply(const Dict& reply);
    // The page the next load-more asks for, or nothing: while one is outstanding, without rows, or
    // on the last page. Asking marks the load as outstanding.
    std::optional<std::string> startLoadingMore();
    // A next-page reply: on success its businesses are appended; the load ends in every case.
    void onMoreReply(const Dict& reply);

    const Dict& objectArray() const { return objectArray_; }
    const std::string& pageIndex() const { return pageIndex_; }
    const std::string& totalPage() const { return totalPage_; }
    bool isLoadingHistory() const { return isLoadingHistory_; }

private:
    void takeMarks(const Dict& reply);

    Dict objectArray_ = Dict::array();
    std::string pageIndex_ = "1";
    std::string totalPage_;
    bool isLoadingHistory_ = false;
};

}  // namespace briarton
