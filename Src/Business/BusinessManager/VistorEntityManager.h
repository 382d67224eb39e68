#pragma once

#include <memory>
#include <optional>

#include "Business/BusinessManager/PagedListManager.h"
#include "Business/Processor/VistorEntityProcessor.h"
#include "DataAccess/Accessor/VistorEntityAccessor.h"

namespace briarton {

// The manager that runs the visitor-pass requests and keeps the stored passes.
class VistorEntityManager : public PagedListManager {
public:
    using Record = VistorEntityAccessor::Record;
    using Records = VistorEntityAccessor::Records;

    explicit VistorEntityManager(BusinessContext& context);

    // Answered as REQUEST_VISTOR_LIST_RESPONSE_UI (first page and refresh) or
    // REQUEST_VISTOR_MORELIST_RESPONSE_UI (next page).
    void requestVistorList();
    void requestRefreshVistorList();
    void requestMoreVistorList();
    // Issues a pass from the caller's form; answered as REQUEST_VISTOR_INVITATION_RESPONSE_UI. The
    // new pass is stored with the next list reply.
    void requestVistorInvitation(Dict dic);

    void requestVistorListWithDicRespone(const Notification& notification) { handleListReply(notification); }
    void requestVistorMoreListWithDicRespone(const Notification& notification) { handleMoreReply(notification); }
    void requestVistorInvitationWithDicRespone(const Notification& notification);
    void saveEntityListWithServerDictionaryArray(const Dict& items, const RecordScope& scope) override;

    // The stored passes of the current session, on the calling thread's store context.
    Record newVistorEntity() const { return accessor_.newVistorEntity(); }
    [[nodiscard]] bool insertVistorEntity(const Record& record) const { return accessor_.insertVistorEntity(record); }
    [[nodiscard]] bool deleteVistorEntity(const Record& record) const { return accessor_.deleteVistorEntity(record); }
    Records vistorEntitys() const { return accessor_.vistorEntitys(); }
    Record vistorEntityWithID(std::optional<std::string> serviceID) const {
        return accessor_.vistorEntityWithID(std::move(serviceID));
    }
    [[nodiscard]] bool save() const { return accessor_.save(); }

private:
    std::shared_ptr<VistorEntityProcessor> processor_;
    VistorEntityAccessor accessor_;
};

}  // namespace briarton
