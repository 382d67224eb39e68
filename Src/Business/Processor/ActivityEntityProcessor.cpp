#include "Business/Processor/ActivityEntityProcessor.h"

#include "Communication/ServiceInterface.h"

namespace briarton {

void ActivityEntityProcessor::requestActivityListWithDic(const RequestArgument& dic) {
    postResult("REQUEST_ACTIVITY_LIST_RESPONSE", service().requestActivityListWithDic(dic));
}

void ActivityEntityProcessor::requestMoreActivityListWithDic(const RequestArgument& dic) {
    postResult("REQUEST_ACTIVITY_MORELIST_RESPONSE", service().requestActivityListWithDic(dic));
}

}  // namespace briarton
