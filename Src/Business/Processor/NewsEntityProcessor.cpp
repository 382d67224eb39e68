#include "Business/Processor/NewsEntityProcessor.h"

#include "Communication/ServiceInterface.h"

namespace briarton {

using namespace NewsAnnouncements;

void NewsEntityProcessor::requestNewsListWithDic(const RequestArgument& dic) {
    postResult(kList, service().requestNewsListWithDic(dic));
}

void NewsEntityProcessor::requestMoreNewsListWithDic(const RequestArgument& dic) {
    postResult(kMoreList, service().requestNewsListWithDic(dic));
}

}  // namespace briarton
