#pragma once

#include "Business/Processor/AbstractProcessor.h"

namespace briarton {

// Runs the repair-report requests on the operation threads.
class ReportEntityProcessor : public AbstractProcessor {
public:
    using AbstractProcessor::AbstractProcessor;

    // Both send the form given to the server's list request; the first posts the result under the
    // list name, the second under the more name.
    void requestReportListWithDic(const RequestArgument& dic);
    void requestMoreReportListWithDic(const RequestArgument& dic);
};

}  // namespace briarton
