#pragma once

#include "Business/Announcements/BillAnnouncements.h"
#include "Business/Processor/AbstractProcessor.h"

namespace briarton {

// Runs the monthly bill request on the operation threads and posts its raw result.
class BillProcessor : public AbstractProcessor {
public:

    using AbstractProcessor::AbstractProcessor;

    void requestBillListWithDic(const RequestArgument& dic);
};

}  // namespace briarton
