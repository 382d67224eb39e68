#include "Business/Processor/ComplainEntityProcessor.h"

#include "Communication/ServiceInterface.h"

namespace briarton {

void ComplainEntityProcessor::requestComplainListWithDic(const RequestArgument& dic) {
    postResult("REQUEST_COMPLAIN_LIST_RESPONSE", service().requestComplainListWithDic(dic));
}

void ComplainEntityProcessor::requestMoreComplainListWithDic(const RequestArgument& dic) {
    postResult("REQUEST_COMPLAIN_MORELIST_RESPONSE", service().requestComplainListWithDic(dic));
}

}  // namespace briarton
