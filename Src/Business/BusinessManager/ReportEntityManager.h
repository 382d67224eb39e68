#pragma once

#include <memory>
#include <optional>
#include <string>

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

    using OptionalText = std::optional<std::string>;
    // A new report: the visit window, the description, the repair type code, the contact phone,
    // the house and the chosen pictures (Picture::toDict), each sent only when given. The pictures
    // go up first; answered as REQUEST_REPORT_SUBMIT_RESPONSE_UI.
    void requestSubmitReportInfo(OptionalText expireSolveStart, OptionalText expireSolveEnd, OptionalText eventDetail,
                                 OptionalText matterType, OptionalText contactPhone, OptionalText houseId,
                                 std::optional<Dict> fileIds);
    // The processing path of a report or complaint; answered as REQUEST_STATUS_PATH_RESPONSE_UI.
    void requestStatusPath(OptionalText flowInstanceId);
    // The appraisal of a finished report or complaint; the form stops at the first missing value.
    // Answered as REQUEST_ALL_APPRAISE_RESPONSE_UI.
    void requestSubmitAppraise(OptionalText flowInstanceId, OptionalText appraiseResult, OptionalText appriaseDetail);

    // The detail of one report, stored into its row (made when the report is not stored yet)
    // before it is announced as REQUEST_REPORT_DETAIL_RESPONSE_UI.
    void requestReportDetail(OptionalText flowInstanceId);

    void requestSubmitReportInfoWithDicRespone(const Notification& notification);
    void requestReportDetailWithDicRespone(const Notification& notification);
    void requestStatusPathWithDicRespone(const Notification& notification);
    void requestSubmitAppraiseWithDicRespone(const Notification& notification);

    void requestReportListWithDicRespone(const Notification& notification) { handleListReply(notification); }
    void requestReportMoreListWithDicRespone(const Notification& notification) { handleMoreReply(notification); }
    void saveEntityListWithServerDictionaryArray(const Dict& items, const RecordScope& scope) override;

    // The stored reports of the current session, on the calling thread's store context.
    Record newReportEntity() const { return accessor_.newReportEntity(); }
    [[nodiscard]] bool insertReportEntity(const Record& record) const { return accessor_.insertReportEntity(record); }
    [[nodiscard]] bool deleteReportEntity(const Record& record) const { return accessor_.deleteReportEntity(record); }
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
    [[nodiscard]] bool save() const { return accessor_.save(); }

private:
    void observeOperations();
    void saveReportDetail(const Dict& reply, const RecordScope& scope);

    std::shared_ptr<ReportEntityProcessor> processor_;
    ReportEntityAccessor accessor_;
};

}  // namespace briarton
