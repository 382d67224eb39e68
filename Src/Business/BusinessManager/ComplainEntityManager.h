#pragma once

#include <memory>
#include <optional>
#include <string>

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

    using OptionalText = std::optional<std::string>;
    // A complaint about a public matter: the caller's form (matterType, eventDetail, contactPhone,
    // one of areaId, buildingId, unitId, and fileIds = the chosen pictures), as given. The pictures
    // go up first; answered as REQUEST_COMPLAIN_SUBMIT_RESPONSE_UI.
    void requestSubmitComplainInfo(RequestArgument dic);
    // A complaint about a staff member, each value only when given; answered as the one above.
    void requestSubmitComplainWorkerInfo(OptionalText complainDepartId, OptionalText complianEmployId,
                                         OptionalText complainDetail, OptionalText contactPhone,
                                         std::optional<Dict> fileIds);
    // The public places a complaint can be about; answered as REQUEST_PUBLIC_ADDRESSLIST_RESPONSE_UI.
    void requestPubulicAddress();

    // The detail of one complaint; complainType "03" is a complaint about a staff member. Stored into
    // its row (made when the complaint is not stored yet) before it is announced as
    // REQUEST_COMPLAIN_DETAIL_RESPONSE_UI.
    void requestComplainDetail(OptionalText flowInstanceId, OptionalText complainType);

    void requestSubmitComplainInfoWithDicRespone(const Notification& notification);
    void requestComplainDetailWithDicRespone(const Notification& notification);
    void requestPubulicAddressWithDicRespone(const Notification& notification);

    void requestComplainListWithDicRespone(const Notification& notification) { handleListReply(notification); }
    void requestComplainMoreListWithDicRespone(const Notification& notification) { handleMoreReply(notification); }
    void saveEntityListWithServerDictionaryArray(const Dict& items, const RecordScope& scope) override;

    // The stored complaints of the current session, on the calling thread's store context.
    Record newComplainEntity() const { return accessor_.newComplainEntity(); }
    [[nodiscard]] bool insertComplainEntity(const Record& record) const { return accessor_.insertComplainEntity(record); }
    [[nodiscard]] bool deleteComplainEntity(const Record& record) const { return accessor_.deleteComplainEntity(record); }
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
    [[nodiscard]] bool save() const { return accessor_.save(); }

private:
    void observeOperations();
    void saveComplainDetail(const Dict& reply, const RecordScope& scope);

    std::shared_ptr<ComplainEntityProcessor> processor_;
    ComplainEntityAccessor accessor_;
};

}  // namespace briarton
