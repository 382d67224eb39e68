#include "Business/Processor/VistorEntityProcessor.h"

#include "Communication/ServiceInterface.h"

namespace briarton {

using namespace VistorAnnouncements;

void VistorEntityProcessor::requestVistorListWithDic(const RequestArgument& dic) {
    postResult(kList, service().requestVistorListWithDic(dic));
}

void VistorEntityProcessor::requestMoreVistorListWithDic(const RequestArgument& dic) {
    postResult(kMoreList, service().requestVistorListWithDic(dic));
}

void VistorEntityProcessor::requestVistorInvitationWithDic(const RequestArgument& dic) {
    postResult(kInvitation, service().requestVistorInvitationWithDic(dic));
}

}  // namespace briarton
