#include "Business/Processor/VistorEntityProcessor.h"

#include "Communication/ServiceInterface.h"

namespace briarton {

void VistorEntityProcessor::requestVistorListWithDic(const RequestArgument& dic) {
    postResult("REQUEST_VISTOR_LIST_RESPONSE", service().requestVistorListWithDic(dic));
}

void VistorEntityProcessor::requestMoreVistorListWithDic(const RequestArgument& dic) {
    postResult("REQUEST_VISTOR_MORELIST_RESPONSE", service().requestVistorListWithDic(dic));
}

void VistorEntityProcessor::requestVistorInvitationWithDic(const RequestArgument& dic) {
    postResult(kInvitationName, service().requestVistorInvitationWithDic(dic));
}

}  // namespace briarton
