#pragma once

#include <memory>
#include <optional>

#include "Business/BusinessManager/PagedListManager.h"
#include "Business/Processor/ActivityEntityProcessor.h"
#include "DataAccess/Accessor/ActivityEntityAccessor.h"

namespace briarton {

// The manager that runs the activity-list requests and keeps the stored activities.
class ActivityEntityManager : public PagedListManager {
public:
    using Record = ActivityEntityAccessor::Record;
    using Records = ActivityEntityAccessor::Records;

    explicit ActivityEntityManager(BusinessContext& context);

    // Answered as REQUEST_ACTIVITY_LIST_RESPONSE_UI (first page and refresh) or
    // REQUEST_ACTIVITY_MORELIST_RESPONSE_UI (next page).
    void requestActivityList();
    void requestRefreshActivityList();
    void requestMoreActivityList();

    void requestActivityListWithDicRespone(const Notification& notification) { handleListReply(notification); }
    void requestActivityMoreListWithDicRespone(const Notification& notification) { handleMoreReply(notification); }
    void saveEntityListWithServerDictionaryArray(const Dict& items, const RecordScope& scope) override;

    // The stored activities of the current session, on the calling thread's store context.
    Record newActivityEntity() const { return accessor_.newActivityEntity(); }
    [[nodiscard]] bool insertActivityEntity(const Record& record) const { return accessor_.insertActivityEntity(record); }
    [[nodiscard]] bool deleteActivityEntity(const Record& record) const { return accessor_.deleteActivityEntity(record); }
    Records allActivityEntitys() const { return accessor_.allActivityEntitys(); }
    Record aActivityEntityWithID(std::optional<std::string> serviceID) const {
        return accessor_.aActivityEntityWithID(std::move(serviceID));
    }
    [[nodiscard]] bool save() const { return accessor_.save(); }

private:
    std::shared_ptr<ActivityEntityProcessor> processor_;
    ActivityEntityAccessor accessor_;
};

}  // namespace briarton
