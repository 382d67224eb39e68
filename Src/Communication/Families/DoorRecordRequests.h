#pragma once

#include <optional>

#include "Communication/ServiceClient.h"

namespace briarton {

// The door-record upload and the bill query of the visitor, door-record and bill family (the
// visitor requests are in VisitorRequests). Both write the reply text a second time to the log and
// not their result. Every field is copied only when the reply has it and it is not null.
class DoorRecordRequests {
public:
    // Form: TimestampUpload (opening time of the newest record sent) and accessRecords (the records
    // as one text). Result: updateResult, with updateDescript as ResultDesc.
    std::optional<Dict> uploadOpenDoorHistoryList(const RequestDictionary& dic);
    // Form: propertyId, monthImport ("yyyy-MM"). Result: isResult, propertyName, wyfy, byfy, byfyhj
    // and, only when the reply has matchList, the bill lines under objectArray.
    std::optional<Dict> requestBillListWithDic(const RequestDictionary& dic);

protected:
    explicit DoorRecordRequests(ServiceClient& client) : client_(client) {}

private:
    ServiceClient& client_;
};

}  // namespace briarton
