#pragma once

#include <optional>
#include <string>

#include "Business/BusinessOperation.h"
#include "Foundation/Dict.h"
#include "Foundation/NotificationCenter.h"

namespace briarton {

class ServiceInterface;

// Sends the door records on the operation threads.
class OpenDoorHistoryEntityProcessor {
public:
    static constexpr const char* kUploadName = "REQUEST_UPLOAD_OPENDOORLIST_RESPONSE";

    OpenDoorHistoryEntityProcessor(ServiceInterface& service, NotificationCenter& center) : service_(service), center_(center) {}
    OpenDoorHistoryEntityProcessor(const OpenDoorHistoryEntityProcessor&) = delete;
    OpenDoorHistoryEntityProcessor& operator=(const OpenDoorHistoryEntityProcessor&) = delete;

    // {TimestampUpload, accessRecords}: posts a copy of the result that also holds the request's
    // TimestampUpload, the mark to store once the server has accepted the records.
    void uploadOpenDoorHistoryList(const RequestArgument& dic);

private:
    ServiceInterface& service() const { return service_; }
    // Posts synchronously on this thread, so the manager's handler runs inside the operation.
    void postResult(const std::string& name, std::optional<Dict> result) const {
        center_.post(name, result ? makeUserInfo(std::move(*result)) : nullptr);
    }

    ServiceInterface& service_;
    NotificationCenter& center_;
};

}  // namespace briarton
