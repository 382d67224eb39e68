/*
 * Sends the notice-list form to the server and posts the raw result under the list or more-list
 * name.
 */
#include "Business/Processor/NewsEntityProcessor.h"

#include "Communication/ServiceInterface.h"

namespace briarton {

void NewsEntityProcessor::requestNewsListWithDic(const RequestArgument& dic) {
    postResult(NewsAnnouncements::kList, service().requestNewsListWithDic(dic));
}

void NewsEntityProcessor::requestMoreNewsListWithDic(const RequestArgument& dic) {
    postResult(NewsAnnouncements::kMoreList, service().requestNewsListWithDic(dic));
}

}  // namespace briarton
