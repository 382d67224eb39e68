#include "Business/Processor/NewsEntityProcessor.h"

#include "Communication/ServiceInterface.h"

namespace briarton {

void NewsEntityProcessor::requestNewsListWithDic(const RequestArgument& dic) {
    postResult("REQUEST_NEWS_LIST_RESPONSE", service().requestNewsListWithDic(dic));
}

void NewsEntityProcessor::requestMoreNewsListWithDic(const RequestArgument& dic) {
    postResult("REQUEST_NEWS_MORELIST_RESPONSE", service().requestNewsListWithDic(dic));
}

}  // namespace briarton
