#pragma once

#include "Business/Announcements/VistorAnnouncements.h"
#include "Business/Processor/AbstractProcessor.h"

namespace briarton {

// Runs the visitor-pass requests on the operation threads.
class VistorEntityProcessor : public AbstractProcessor {
public:

    using AbstractProcessor::AbstractProcessor;

    // Both send the form given to the server's list request; the first posts the result under the
    // list name, the second under the more name.
    void requestVistorListWithDic(const RequestArgument& dic);
    void requestMoreVistorListWithDic(const RequestArgument& dic);
    void requestVistorInvitationWithDic(const RequestArgument& dic);
};

}  // namespace briarton
