/*
 * Forwards each visitor request to the service and posts its result, absent or not, under the
 * matching visitor announcement.
 */
#include "Business/Processor/VistorEntityProcessor.h"

#include "Communication/ServiceInterface.h"

namespace briarton {

void VistorEntityProcessor::requestVistorListWithDic(const RequestArgument& dic) {
    postResult(VistorAnnouncements::kList, service().requestVistorListWithDic(dic));
}

void VistorEntityProcessor::requestMoreVistorListWithDic(const RequestArgument& dic) {
    postResult(VistorAnnouncements::kMoreList, service().requestVistorListWithDic(dic));
}

void VistorEntityProcessor::requestVistorInvitationWithDic(const RequestArgument& dic) {
    postResult(VistorAnnouncements::kInvitation, service().requestVistorInvitationWithDic(dic));
}

}  // namespace briarton
