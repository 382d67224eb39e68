#pragma once

#include <string>

#include "Foundation/Dict.h"
#include "ViewController/CommonView/PageNumberList.h"

namespace briarton {

// The page-numbered business list of the yellow pages, without its widgets: which page each request
// asks for and what each reply does to the rows and the page marks.
class YellowPageList : public PageNumberList {
public:
    YellowPageList() : PageNumberList("ObjectArray", EmptyFirstPage::KeepsRows) {}

    // The page a refresh asks for: the first, so that every page can be reached again afterwards.
    static std::string refreshPage() { return "1"; }

    // A first-page or refresh reply: on success with at least one business its page replaces the
    // rows. A reply without page marks keeps the ones known.
    void onListReply(const Dict& reply) { onFirstPage(reply); }
    // A next-page reply: on success its businesses are appended; the load ends in every case.
    void onMoreReply(const Dict& reply) { onNextPage(reply); }
};

}  // namespace briarton
