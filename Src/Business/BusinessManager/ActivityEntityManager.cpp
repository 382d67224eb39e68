/*
 * Adapts the shared paged-list machinery to activities. A names table gives the base class its two
 * announcements, the two stored-timestamp keys and two reply time fields. This manager adds the
 * processor calls and the mapping from a server item to a stored row. First page and refresh share
 * one processor call; the next page has its own.
 */
#include "Business/BusinessManager/ActivityEntityManager.h"

#include "Communication/ServiceInterface.h"

namespace briarton {

namespace {
// Aggregate-initialized by position, so swapping two strings of one kind would silently cross the
// refresh and next-page paths.
constexpr PagedListNames kActivityEntityNames{"ActivityEntityManager",
                                &ActivityAnnouncements::kList,
                                &ActivityAnnouncements::kMoreList,
                                "KEY_ACTIVITY_LIST_TIMESTAMP_REFRESH",
                                "KEY_ACTIVITY_LIST_TIMESTAMP_MORE",
                                "refreshTime",
                                "moreTime"};
}  // namespace

ActivityEntityManager::ActivityEntityManager(BusinessContext& context)
    : PagedListManager(context, kActivityEntityNames),
      processor_(std::make_shared<ActivityEntityProcessor>(context.service, context.center)),
      accessor_(sessionScope()) {
    // Subscribed through the table, so the replies heard are the very announcements the base was
    // given.
    observe(*kActivityEntityNames.list, &ActivityEntityManager::requestActivityListWithDicRespone);
    observe(*kActivityEntityNames.more, &ActivityEntityManager::requestActivityMoreListWithDicRespone);
}

void ActivityEntityManager::requestActivityList() {
    logRequest("requestActivityList");
    // Same processor call as the refresh; the base's requestFirstPage and requestRefresh are what
    // differ.
    requestFirstPage(processor_, &ActivityEntityProcessor::requestActivityListWithDic);
}

void ActivityEntityManager::requestRefreshActivityList() {
    logRequest("requestRefreshActivityList");
    requestRefresh(processor_, &ActivityEntityProcessor::requestActivityListWithDic);
}

void ActivityEntityManager::requestMoreActivityList() {
    logRequest("requestMoreActivityList");
    requestNextPage(processor_, &ActivityEntityProcessor::requestMoreActivityListWithDic);
}

void ActivityEntityManager::saveEntityListWithServerDictionaryArray(const Dict& items, const RecordScope& scope) {
    using Kind = ItemAttribute::Kind;
    using Attr = ActivityEntity::Attr;
    // Static: built once on the first call and shared by every later one. Each item's activityId
    // is matched against serviceID; createTime is read as a date, the rest as given.
    static const RowStore<ActivityEntityAccessor> rows{&ActivityEntityAccessor::aActivityEntityWithID,
                                                       &ActivityEntityAccessor::newActivityEntity,
                                                       &ActivityEntityAccessor::insertActivityEntity,
                                                       "activityId",
                                                       Attr::serviceID,
                                                       {{Attr::title, "title"},
                                                        {Attr::status, "status"},
                                                        {Attr::createTime, "createTime", Kind::Date},
                                                        {Attr::smallPicUrl, "smallPicUrl"},
                                                        {Attr::bigPicUrl, "bigPicUrl"},
                                                        {Attr::detailUrl, "detailUrl"}}};
    saveRows(items, scope, rows);
}

}  // namespace briarton
