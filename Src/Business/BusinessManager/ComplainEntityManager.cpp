/*
 * Connects the complaint list to the shared paged-list code. The constructor subscribes the
 * first-page and next-page replies and then the remaining complaint operations. The three list
 * requests pass a processor call to the base's first-page or next-page path. Each reply's items
 * are written into complaint rows through one fixed field map.
 */
#include "Business/BusinessManager/ComplainEntityManager.h"

#include "Communication/ServiceInterface.h"

namespace briarton {

namespace {
// The refresh mark is stored from every reply but never sent.
constexpr PagedListNames kComplainEntityNames{"ComplainEntityManager",
                                &ComplainAnnouncements::kList,
                                &ComplainAnnouncements::kMoreList,
                                "KEY_COMPLAIN_LIST_TIMESTAMP_REFRESH",
                                "KEY_COMPLAIN_LIST_TIMESTAMP_MORE",
                                "TimestampRefresh",
                                "TimestampMore"};
}  // namespace

// accessor_ is built from the base's sessionScope(), which is valid here because the base is
// constructed before any member.
ComplainEntityManager::ComplainEntityManager(BusinessContext& context)
    : PagedListManager(context, kComplainEntityNames),
      processor_(std::make_shared<ComplainEntityProcessor>(context.service, context.center)),
      accessor_(sessionScope()) {
    // Both list replies go to thin handlers that forward to the base's handleListReply and
    // handleMoreReply; observeOperations then subscribes the submit, detail and address replies.
    observe(*kComplainEntityNames.list, &ComplainEntityManager::requestComplainListWithDicRespone);
    observe(*kComplainEntityNames.more, &ComplainEntityManager::requestComplainMoreListWithDicRespone);
    observeOperations();
}

void ComplainEntityManager::requestComplainList() {
    logRequest("requestComplainList");
    requestFirstPage(processor_, &ComplainEntityProcessor::requestComplainListWithDic);
}

// A refresh takes the first-page path, not requestRefresh as the news list does, so both names are
// logged and the stored refresh mark is never sent.
void ComplainEntityManager::requestRefreshComplainList() {
    logRequest("requestRefreshComplainList");
    requestComplainList();
}

void ComplainEntityManager::requestMoreComplainList() {
    logRequest("requestMoreComplainList");
    requestNextPage(processor_, &ComplainEntityProcessor::requestMoreComplainListWithDic);
}

void ComplainEntityManager::saveEntityListWithServerDictionaryArray(const Dict& items, const RecordScope& scope) {
    using Kind = ItemAttribute::Kind;
    using Attr = ComplainEntity::Attr;
    // Built once, on the first save, and shared by every later one. Each item's flowInstanceId
    // finds or creates the row keyed by complainID, and createTime is read as a date. The other
    // four keys feed their attributes directly.
    static const RowStore<ComplainEntityAccessor> rows{&ComplainEntityAccessor::complainEntityWithID,
                                                       &ComplainEntityAccessor::newComplainEntity,
                                                       &ComplainEntityAccessor::insertComplainEntity,
                                                       "flowInstanceId",
                                                       Attr::complainID,
                                                       {{Attr::title, "complainDetail"},
                                                        {Attr::createDatatime, "createTime", Kind::Date},
                                                        {Attr::complainType, "complainType"},
                                                        {Attr::status, "selfStatusCode"},
                                                        {Attr::statusName, "selfStatusDesc"}}};
    saveRows(items, scope, rows);
}

}  // namespace briarton
