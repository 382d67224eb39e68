#pragma once

#include <memory>
#include <optional>
#include <vector>

#include <QString>

#include "Foundation/Date.h"
#include "Foundation/Dict.h"
#include "ViewController/CommonView/UnmarkedPages.h"

namespace briarton {

class ManagedObject;

// One row of the repair-report or complaint list: the stored record and what the row shows.
struct MatterRow {
    std::shared_ptr<ManagedObject> record{};
    QString id{};
    QString title{};
    QString status{};
    QString statusName{};
    std::optional<Date> createDatatime{};
};

// Where a list's rows and requests come from: its manager's stored rows of the current account and
// community and its three list requests.
class MatterSource {
public:
    virtual ~MatterSource() = default;
    // The 20 newest stored rows.
    virtual std::vector<MatterRow> newestRows() const = 0;
    // The next 20 stored rows after that one, newest first; rows of the same time are neither
    // skipped nor repeated, and a row without a time counts as the oldest.
    virtual std::vector<MatterRow> rowsAfter(const MatterRow& last) const = 0;
    virtual void requestFirstPage() = 0;
    virtual void requestRefresh() = 0;
    virtual void requestNextPage() = 0;
};

// What a repair-report or complaint list does, without its widgets: stored rows first, newer ones
// asked for on each appearance and pull, older ones paged first from the store and then from the
// server, and what each reply does to the rows.
class MatterListModel {
public:
    explicit MatterListModel(MatterSource& source) : source_(source) {}

    // Reads the newest stored rows; true when there are none (the guide shows then).
    bool load();

    // Appearing asks for newer rows (a refresh while there are rows, else the first page); a pull
    // does the same and marks itself outstanding.
    void willAppear();
    void pullToRefresh();

    // A list reply: ends an outstanding pull (true then) and, on success, shows the newest stored
    // rows again.
    bool onListReply(const Dict& reply);

    // The end of the list was reached: older stored rows are appended at once; without any, the
    // server is asked for the next page, once, until its reply, and not after a next page that
    // brought no rows or failed until a list reply succeeds.
    void reachEnd();
    // A next-page reply: on success the stored rows after the last one shown are appended; another
    // page may be asked for afterwards if it brought rows.
    void onMoreReply(const Dict& reply);
    // Whether the rows, when they end inside the table, should ask for a next page by themselves.
    bool nextPageMayExist() const { return pages_.nextPageMayExist(); }

    const std::vector<MatterRow>& rows() const { return rows_; }
    bool isRequestNewNews() const { return isRequestNewNews_; }
    bool isLoadingHistory() const { return isLoadingHistory_; }
    // The index of the first row the last append added, or nothing when the rows were replaced.
    std::optional<std::size_t> firstAppended() const { return firstAppended_; }

private:
    void requestNewer();
    bool appendOlder();

    MatterSource& source_;
    std::vector<MatterRow> rows_;
    bool isRequestNewNews_ = false;
    bool isLoadingHistory_ = false;
    std::optional<std::size_t> firstAppended_;
    UnmarkedPages pages_;
};

}  // namespace briarton
