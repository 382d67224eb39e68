#pragma once

#include <memory>
#include <optional>

#include "Business/BusinessManager/PagedListManager.h"
#include "Business/Processor/ReportEntityProcessor.h"
#include "DataAccess/Accessor/ReportEntityAccessor.h"

namespace briarton {

// The manager that runs the repair-report requests and keeps the stored reports.
class ReportEntityManager : public PagedListManager {
public:
    using Record = ReportEntityAccessor::Record;
    using Records = ReportEntityAccessor::Records;

    explicit ReportEntityManager(BusinessContext& context);

    // Answered as REQUEST_REPORT_LIST_RESPONSE_UI (first page and refresh) or
    // REQUEST_REPORT_MORELIST_RESPONSE_UI (next page).
    void requestReportList();
    void requestRefreshReportList();
    void requestMoreReportList();

    void requestReportListWithDicRespone(const Notification& notification) { handleListReply(notification); }
    void requestReportMoreListWithDicRespone(const Notification& notification) { handleMoreReply(notification); }
    void saveEntityListWithServerDictionaryArray(const Dict& items, const RecordScope& scope) override;

    // The stored reports of the current session, on the calling thread's store context.
    Record newReportEntity() const { return accessor_.newReportEntity(); }
    bool insertReportEntity(const Record& record) const { return accessor_.insertReportEntity(record); }
    bool deleteReportEntity(const Record& record) const { return accessor_.deleteReportEntity(record); }
    Records reportEntitys() const { return accessor_.reportEntitys(); }
    Records moreReportEntitysWithUpdateTime(const ReportEntity& lastShown) const {
        return accessor_.moreReportEntitysWithUpdateTime(lastShown);
    }
    Records moreReportEntitysWithUpdateTime(std::optional<Date> createDatatime) const {
        return accessor_.moreReportEntitysWithUpdateTime(createDatatime);
    }
    Record reportEntityWithID(std::optional<std::string> reportID) const {
        return accessor_.reportEntityWithID(std::move(reportID));
    }
    bool save() const { return accessor_.save(); }

private:
    std::shared_ptr<ReportEntityProcessor> processor_;
    ReportEntityAccessor accessor_;
};

}  // namespace briarton
