#pragma once

#include "Business/Processor/AbstractProcessor.h"

namespace briarton {

// Runs the complaint requests on the operation threads.
class ComplainEntityProcessor : public AbstractProcessor {
public:
    using AbstractProcessor::AbstractProcessor;

    // Both send the form given to the server's list request; the first posts the result under the
    // list name, the second under the more name.
    void requestComplainListWithDic(const RequestArgument& dic);
    void requestMoreComplainListWithDic(const RequestArgument& dic);
};

}  // namespace briarton
