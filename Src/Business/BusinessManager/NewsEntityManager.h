#pragma once

#include <memory>
#include <optional>

#include "Business/BusinessManager/PagedListManager.h"
#include "Business/Processor/NewsEntityProcessor.h"
#include "DataAccess/Accessor/NewsEntityAccessor.h"

namespace briarton {

// The manager that runs the notice-list requests and keeps the stored notices of the community.
class NewsEntityManager : public PagedListManager {
public:
    using Record = NewsEntityAccessor::Record;
    using Records = NewsEntityAccessor::Records;

    explicit NewsEntityManager(BusinessContext& context);

    // Answered as REQUEST_NEWS_LIST_RESPONSE_UI (first page and refresh) or
    // REQUEST_NEWS_MORELIST_RESPONSE_UI (next page).
    void requestNewsList();
    void requestRefreshNewsList();
    void requestMoreNewsList();

    void requestNewsListWithDicRespone(const Notification& notification) { handleListReply(notification); }
    void requestNewsMoreListWithDicRespone(const Notification& notification) { handleMoreReply(notification); }
    void saveEntityListWithServerDictionaryArray(const Dict& items, const RecordScope& scope) override;

    // The stored notices of the current session, on the calling thread's store context.
    Record newNewsEntity() const { return accessor_.newNewsEntity(); }
    [[nodiscard]] bool insertNewsEntity(const Record& record) const { return accessor_.insertNewsEntity(record); }
    [[nodiscard]] bool deleteNewsEntity(const Record& record) const { return accessor_.deleteNewsEntity(record); }
    Records newsEntitys() const { return accessor_.newsEntitys(); }
    Record newsEntityWithID(std::optional<std::string> serviceID) const {
        return accessor_.newsEntityWithID(std::move(serviceID));
    }
    [[nodiscard]] bool save() const { return accessor_.save(); }

private:
    std::shared_ptr<NewsEntityProcessor> processor_;
    NewsEntityAccessor accessor_;
};

}  // namespace briarton
