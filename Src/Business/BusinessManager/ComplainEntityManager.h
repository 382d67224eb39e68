#pragma once

#include <memory>
#include <optional>

#include "Business/BusinessManager/PagedListManager.h"
#include "Business/Processor/ComplainEntityProcessor.h"
#include "DataAccess/Accessor/ComplainEntityAccessor.h"

namespace briarton {

// The manager that runs the complaint requests and keeps the stored complaints.
class ComplainEntityManager : public PagedListManager {
public:
    using Record = ComplainEntityAccessor::Record;
    using Records = ComplainEntityAccessor::Records;

    explicit ComplainEntityManager(BusinessContext& context);

    // Answered as REQUEST_COMPLAIN_LIST_RESPONSE_UI (first page and refresh) or
    // REQUEST_COMPLAIN_MORELIST_RESPONSE_UI (next page). The complaint list has no refresh of its
    // own: a refresh asks for the first page again.
    void requestComplainList();
    void requestRefreshComplainList();
    void requestMoreComplainList();

    void requestComplainListWithDicRespone(const Notification& notification) { handleListReply(notification); }
    void requestComplainMoreListWithDicRespone(const Notification& notification) { handleMoreReply(notification); }
    void saveEntityListWithServerDictionaryArray(const Dict& items, const RecordScope& scope) override;

    // The stored complaints of the current session, on the calling thread's store context.
    Record newComplainEntity() const { return accessor_.newComplainEntity(); }
    bool insertComplainEntity(const Record& record) const { return accessor_.insertComplainEntity(record); }
    bool deleteComplainEntity(const Record& record) const { return accessor_.deleteComplainEntity(record); }
    Records complainEntitys() const { return accessor_.complainEntitys(); }
    Records moreComplainEntitysWithUpdateTime(const ComplainEntity& lastShown) const {
        return accessor_.moreComplainEntitysWithUpdateTime(lastShown);
    }
    Records moreComplainEntitysWithUpdateTime(std::optional<Date> createDatatime) const {
        return accessor_.moreComplainEntitysWithUpdateTime(createDatatime);
    }
    Record complainEntityWithID(std::optional<std::string> complainID) const {
        return accessor_.complainEntityWithID(std::move(complainID));
    }
    bool save() const { return accessor_.save(); }

private:
    std::shared_ptr<ComplainEntityProcessor> processor_;
    ComplainEntityAccessor accessor_;
};

}  // namespace briarton
