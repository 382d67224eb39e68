#pragma once

#include "Business/Announcements/ActivityAnnouncements.h"
#include "Business/Processor/AbstractProcessor.h"

namespace briarton {

// Runs the activity-list requests on the operation threads.
class ActivityEntityProcessor : public AbstractProcessor {
public:
    using AbstractProcessor::AbstractProcessor;

    // Both send the form given to the server's list request; the first posts the result under the
    // list name, the second under the more name.
    void requestActivityListWithDic(const RequestArgument& dic);
    void requestMoreActivityListWithDic(const RequestArgument& dic);
};

}  // namespace briarton
