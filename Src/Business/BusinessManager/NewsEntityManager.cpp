/*
 * Connects the community notice list to the shared paged-list code. The constructor subscribes the
 * first-page and next-page replies. The three requests pass a processor call to the base's
 * first-page, refresh or next-page path. Each reply's items become notice rows through one fixed
 * field map.
 */
#include "Business/BusinessManager/NewsEntityManager.h"

#include "Communication/ServiceInterface.h"

namespace briarton {

namespace {
// Unlike the complaint list, both marks here are sent: refreshTime and moreTime are the form keys
// the base fills from the stored refresh and more marks.
constexpr PagedListNames kNewsEntityNames{"NewsEntityManager",
                                &NewsAnnouncements::kList,
                                &NewsAnnouncements::kMoreList,
                                "KEY_NEWS_LIST_TIMESTAMP_REFRESH",
                                "KEY_NEWS_LIST_TIMESTAMP_MORE",
                                "refreshTime",
                                "moreTime"};
}  // namespace

// accessor_ uses the base's sessionScope(), which already exists because the base is constructed
// first.
NewsEntityManager::NewsEntityManager(BusinessContext& context)
    : PagedListManager(context, kNewsEntityNames),
      processor_(std::make_shared<NewsEntityProcessor>(context.service, context.center)),
      accessor_(sessionScope()) {
    observe(*kNewsEntityNames.list, &NewsEntityManager::requestNewsListWithDicRespone);
    observe(*kNewsEntityNames.more, &NewsEntityManager::requestNewsMoreListWithDicRespone);
}

void NewsEntityManager::requestNewsList() {
    logRequest("requestNewsList");
    requestFirstPage(processor_, &NewsEntityProcessor::requestNewsListWithDic);
}

void NewsEntityManager::requestRefreshNewsList() {
    logRequest("requestRefreshNewsList");
    // The refresh reuses the first-page processor call but goes through requestRefresh, so its
    // reply arrives as a list reply.
    requestRefresh(processor_, &NewsEntityProcessor::requestNewsListWithDic);
}

void NewsEntityManager::requestMoreNewsList() {
    logRequest("requestMoreNewsList");
    requestNextPage(processor_, &NewsEntityProcessor::requestMoreNewsListWithDic);
}

void NewsEntityManager::saveEntityListWithServerDictionaryArray(const Dict& items, const RecordScope& scope) {
    using Kind = ItemAttribute::Kind;
    using Attr = NewsEntity::Attr;
    // Built on the first save and reused afterwards. communityBulletinId selects or creates the
    // row by serviceID, and sendTime is read as a date.
    static const RowStore<NewsEntityAccessor> rows{&NewsEntityAccessor::newsEntityWithID,
                                                   &NewsEntityAccessor::newNewsEntity,
                                                   &NewsEntityAccessor::insertNewsEntity,
                                                   "communityBulletinId",
                                                   Attr::serviceID,
                                                   {{Attr::title, "title"},
                                                    {Attr::sendTime, "sendTime", Kind::Date},
                                                    {Attr::importantLevelCode, "importantLevelCode"},
                                                    {Attr::url, "url"},
                                                    {Attr::introduction, "introduction"}}};
    saveRows(items, scope, rows);
}

}  // namespace briarton
