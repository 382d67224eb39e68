/*
 * Binds the shared paged-list steps to the repair-report list: the names table selects the report
 * announcements, the two SystemConfig mark keys and the reply keys TimestampRefresh and
 * TimestampMore. First page and refresh send the same list request, refresh adding refreshTime
 * when a mark is stored; the next page sends the more request with moreTime.
 */
#include "Business/BusinessManager/ReportEntityManager.h"

#include "Communication/ServiceInterface.h"

namespace briarton {

namespace {
constexpr PagedListNames kReportEntityNames{"ReportEntityManager",
                                &ReportAnnouncements::kList,
                                &ReportAnnouncements::kMoreList,
                                "KEY_REPORT_LIST_TIMESTAMP_REFRESH",
                                "KEY_REPORT_LIST_TIMESTAMP_MORE",
                                "TimestampRefresh",
                                "TimestampMore"};
}  // namespace

ReportEntityManager::ReportEntityManager(BusinessContext& context)
    : PagedListManager(context, kReportEntityNames),
      processor_(std::make_shared<ReportEntityProcessor>(context.service, context.center)),
      accessor_(sessionScope()) {
    observe(*kReportEntityNames.list, &ReportEntityManager::requestReportListWithDicRespone);
    observe(*kReportEntityNames.more, &ReportEntityManager::requestReportMoreListWithDicRespone);
    observeOperations();
}

void ReportEntityManager::requestReportList() {
    logRequest("requestReportList");
    requestFirstPage(processor_, &ReportEntityProcessor::requestReportListWithDic);
}

void ReportEntityManager::requestRefreshReportList() {
    logRequest("requestRefreshReportList");
    requestRefresh(processor_, &ReportEntityProcessor::requestReportListWithDic);
}

void ReportEntityManager::requestMoreReportList() {
    logRequest("requestMoreReportList");
    requestNextPage(processor_, &ReportEntityProcessor::requestMoreReportListWithDic);
}

void ReportEntityManager::saveEntityListWithServerDictionaryArray(const Dict& items, const RecordScope& scope) {
    using Kind = ItemAttribute::Kind;
    using Attr = ReportEntity::Attr;
    // Built once and shared by every call. A list item updates only the title, creation time and
    // status of its row, so other fields written from the detail reply stay; a missing member
    // still clears its attribute.
    static const RowStore<ReportEntityAccessor> rows{&ReportEntityAccessor::reportEntityWithID,
                                                     &ReportEntityAccessor::newReportEntity,
                                                     &ReportEntityAccessor::insertReportEntity,
                                                     "flowInstanceId",
                                                     Attr::reportID,
                                                     {{Attr::title, "eventDetail"},
                                                      {Attr::createDatatime, "createTime", Kind::Date},
                                                      {Attr::status, "selfStatusCode"},
                                                      {Attr::statusName, "selfStatusDesc"}}};
    saveRows(items, scope, rows);
}

}  // namespace briarton
