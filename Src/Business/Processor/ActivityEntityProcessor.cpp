#include "Business/Processor/ActivityEntityProcessor.h"

#include "Communication/ServiceInterface.h"

namespace briarton {

using namespace ActivityAnnouncements;

void ActivityEntityProcessor::requestActivityListWithDic(const RequestArgument& dic) {
    postResult(kList, service().requestActivityListWithDic(dic));
}

void ActivityEntityProcessor::requestMoreActivityListWithDic(const RequestArgument& dic) {
    postResult(kMoreList, service().requestActivityListWithDic(dic));
}

}  // namespace briarton
