#pragma once

#include "Business/Processor/AbstractProcessor.h"

namespace briarton {

// Runs the monthly bill request on the operation threads and posts its raw result.
class BillProcessor : public AbstractProcessor {
public:
    static constexpr const char* kBillListName = "REQUEST_BILL_LIST_RESPONSE";

    using AbstractProcessor::AbstractProcessor;

    void requestBillListWithDic(const RequestArgument& dic);
};

}  // namespace briarton
