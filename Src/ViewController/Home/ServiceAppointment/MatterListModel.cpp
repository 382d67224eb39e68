/*
 * Holds the list's rows and chooses which request to send. load replaces the rows with the newest
 * stored ones. reachEnd first appends older stored rows and only then asks the server. pages_
 * records replies so it knows whether another page may be asked for. isLoadingHistory_ blocks a
 * second next-page request until onMoreReply.
 */
#include "ViewController/Home/ServiceAppointment/MatterListModel.h"

#include "Foundation/DictionaryExtra.h"
#include "ViewController/Base/ScreenText.h"

namespace briarton {

bool MatterListModel::load() {
    rows_ = source_.newestRows();
    firstAppended_.reset();
    return rows_.empty();
}

void MatterListModel::requestNewer() {
    if (rows_.empty()) {
        source_.requestFirstPage();
    } else {
        source_.requestRefresh();
    }
}

void MatterListModel::willAppear() { requestNewer(); }

void MatterListModel::pullToRefresh() {
    isRequestNewNews_ = true;
    requestNewer();
}

// An outstanding pull ends on any reply, including a failed one. For example, 5 rows before and 20
// after tells pages_ the list grew.
bool MatterListModel::onListReply(const Dict& reply) {
    const bool endedPull = std::exchange(isRequestNewNews_, false);
    if (replySucceeded(reply)) {
        const std::size_t before = rows_.size();
        load();
        pages_.listReplied(rows_.size() > before);
    }
    return endedPull;
}

// Requires at least one row because of back(). reachEnd and onMoreReply check this first.
bool MatterListModel::appendOlder() {
    std::vector<MatterRow> older = source_.rowsAfter(rows_.back());
    if (older.empty()) {
        return false;
    }
    firstAppended_ = rows_.size();
    rows_.insert(rows_.end(), older.begin(), older.end());
    return true;
}

void MatterListModel::reachEnd() {
    if (isLoadingHistory_ || rows_.empty()) {
        return;
    }
    if (!appendOlder() && pages_.endMayAsk()) {
        isLoadingHistory_ = true;
        source_.requestNextPage();
    }
}

void MatterListModel::onMoreReply(const Dict& reply) {
    // Short-circuiting means the store is read only after a successful reply with rows present.
    pages_.nextPageReplied(replySucceeded(reply) && !rows_.empty() && appendOlder());
    isLoadingHistory_ = false;
}

}  // namespace briarton
