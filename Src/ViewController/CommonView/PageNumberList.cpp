/*
 * Turns first-page and next-page replies into the rows and page marks of a PageNumberList. The
 * marks are kept as text and read as numbers only here. A succeeded first page replaces the rows
 * (unless an empty one is kept out) and restarts at page 1, a next page appends, and nextPage
 * derives the page to ask for from the marks.
 */
#include "ViewController/CommonView/PageNumberList.h"

#include <charconv>

#include "Foundation/DictionaryExtra.h"
#include "ViewController/Base/ScreenText.h"

namespace briarton {

namespace {

// Only text that is a whole number from end to end counts: "12" gives 12, while "12a" or " 12"
// give nothing.
std::optional<long> number(const std::string& text) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Null when the key is absent or holds no list, so callers treat both like a reply without rows.
const Dict* rowsOf(const Dict& reply, const char* key) {
    const auto list = reply.find(key);
    return list != reply.end() && list->is_array() ? &*list : nullptr;
}


}  // namespace

void PageNumberList::takeMarks(const Dict& reply) {
    if (const auto page = textForKey(reply, "pageIndex"); page && number(*page)) {
        pageIndex_ = *page;
    }
    if (const auto total = textForKey(reply, "totalPage"); total && number(*total)) {
        totalPage_ = *total;
    }
}

bool PageNumberList::onFirstPage(const Dict& reply, bool* emptyReply) {
    if (!reply.is_object() || !replySucceeded(reply)) {
        return false;
    }
    // Any succeeded first page lifts the stop a failed or empty next page set, even one that keeps
    // the old rows.
    nextPageUnknown_ = false;
    const Dict* rows = rowsOf(reply, rowsKey_);
    const bool empty = !rows || rows->empty();
    if (emptyReply) {
        *emptyReply = empty;
    }
    if (empty && empty_ == EmptyFirstPage::KeepsRows) {
        return true;
    }
    objectArray_ = rows ? *rows : Dict::array();
    // Whatever it says of itself, a first page is page 1: without marks the paging starts again.
    pageIndex_ = "1";
    takeMarks(reply);
    return true;
}

std::optional<long> PageNumberList::nextPage() const {
    if (isLoadingHistory_ || nextPageUnknown_ || objectArray_.empty()) {
        return std::nullopt;
    }
    const auto page = number(pageIndex_);
    const auto total = number(totalPage_);
    // Example: pageIndex "2" of totalPage "5" gives 3; "5" of "5", or a total never received,
    // gives nothing.
    if (!page || !total || *page >= *total) {
        return std::nullopt;
    }
    return *page + 1;
}

std::optional<std::string> PageNumberList::startLoadingMore() {
    const auto page = nextPage();
    if (!page) {
        return std::nullopt;
    }
    isLoadingHistory_ = true;
    return std::to_string(*page);
}

void PageNumberList::onNextPage(const Dict& reply) {
    isLoadingHistory_ = false;
    const Dict* rows = reply.is_object() && replySucceeded(reply) ? rowsOf(reply, rowsKey_) : nullptr;
    if (!rows || rows->empty()) {
        nextPageUnknown_ = true;
        return;
    }
    // Marks move only with rows, so a page without rows never advances the page index.
    takeMarks(reply);
    for (const Dict& row : *rows) {
        objectArray_.push_back(row);
    }
}

}  // namespace briarton
