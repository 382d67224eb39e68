/*
 * Each method sends the form to the server's activity-list request and posts the raw result
 * synchronously under its own announcement.
 */
#include "Business/Processor/ActivityEntityProcessor.h"

#include "Communication/ServiceInterface.h"

namespace briarton {

void ActivityEntityProcessor::requestActivityListWithDic(const RequestArgument& dic) {
    postResult(ActivityAnnouncements::kList, service().requestActivityListWithDic(dic));
}

// Same server request as the first page; only the posted name differs.
void ActivityEntityProcessor::requestMoreActivityListWithDic(const RequestArgument& dic) {
    postResult(ActivityAnnouncements::kMoreList, service().requestActivityListWithDic(dic));
}

}  // namespace briarton
