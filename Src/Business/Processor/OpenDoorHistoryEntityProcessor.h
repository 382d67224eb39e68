#pragma once

#include <optional>
#include <string>

#include "Business/BusinessOperation.h"
#include "Business/Announcements/OpenDoorHistoryAnnouncements.h"
#include "Business/Processor/AbstractProcessor.h"
#include "Foundation/Dict.h"

namespace briarton {

// Sends the door records on the operation threads.
class OpenDoorHistoryEntityProcessor : public AbstractProcessor {
public:

    using AbstractProcessor::AbstractProcessor;

    // {TimestampUpload, accessRecords}: posts a copy of the result that also holds the request's
    // TimestampUpload, the mark to store once the server has accepted the records.
    void uploadOpenDoorHistoryList(const RequestArgument& dic);
};

}  // namespace briarton
