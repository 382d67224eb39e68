/*
 * Turns server replies into the yellow-page rows and page marks, and decides which page a
 * load-more asks for. A first-page reply replaces the rows only when its ResultCode is "0" and its
 * ObjectArray is a non-empty list. A next-page reply appends whatever list it brings.
 * startLoadingMore sets the loading flag that onMoreReply clears, so the two pair up one to one.
 */
#include "ViewController/Service/YellowPageList.h"

#include <charconv>

#include "Foundation/DictionaryExtra.h"

namespace briarton {

namespace {

// The whole text must be a decimal number: "12" gives 12, while "12a", "" or a value past the
// range of long gives nothing.
std::optional<long> number(const std::string& text) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The page list of a reply: its ObjectArray when it is a list.
const Dict* businesses(const Dict& reply) {
    const auto list = reply.find("ObjectArray");
    return list != reply.end() && list->is_array() ? &*list : nullptr;
}

}  // namespace

void YellowPageList::takeMarks(const Dict& reply) {
    // A mark is taken only when it reads as a number, so a missing or non-numeric mark leaves the
    // earlier one in place.
    if (const auto page = textForKey(reply, "pageIndex"); page && number(*page)) {
        pageIndex_ = *page;
    }
    if (const auto total = textForKey(reply, "totalPage"); total && number(*total)) {
        totalPage_ = *total;
    }
}

void YellowPageList::onListReply(const Dict& reply) {
    const Dict* list = businesses(reply);
    // A failing code, a missing list or an empty list leaves both rows and marks as they were.
    if (textForKey(reply, "ResultCode") != "0" || !list || list->empty()) {
        return;
    }
    objectArray_ = *list;
    takeMarks(reply);
}

std::optional<std::string> YellowPageList::startLoadingMore() {
    // No second load while one is running, and none before any rows exist.
    if (isLoadingHistory_ || objectArray_.empty()) {
        return std::nullopt;
    }
    const auto page = number(pageIndex_);
    const auto total = number(totalPage_);
    // With pageIndex "2" and totalPage "3" this asks for "3"; at "3" of "3", or with an unreadable
    // mark, nothing is asked.
    if (!page || !total || *page >= *total) {
        return std::nullopt;
    }
    isLoadingHistory_ = true;
    return std::to_string(*page + 1);
}

void YellowPageList::onMoreReply(const Dict& reply) {
    // Cleared before any check, so a failed reply still lets the next load start.
    isLoadingHistory_ = false;
    const Dict* list = businesses(reply);
    if (textForKey(reply, "ResultCode") != "0" || !list) {
        return;
    }
    takeMarks(reply);
    for (const Dict& business : *list) {
        objectArray_.push_back(business);
    }
}

}  // namespace briarton
