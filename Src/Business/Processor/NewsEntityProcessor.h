#pragma once

#include "Business/Announcements/NewsAnnouncements.h"
#include "Business/Processor/AbstractProcessor.h"

namespace briarton {

// Runs the notice-list requests on the operation threads.
class NewsEntityProcessor : public AbstractProcessor {
public:
    using AbstractProcessor::AbstractProcessor;

    // Both send the form given to the server's list request; the first posts the result under the
    // list name, the second under the more name.
    void requestNewsListWithDic(const RequestArgument& dic);
    void requestMoreNewsListWithDic(const RequestArgument& dic);
};

}  // namespace briarton
