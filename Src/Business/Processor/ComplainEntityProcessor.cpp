#include "Business/Processor/ComplainEntityProcessor.h"

#include "Business/Processor/PhotoSubmission.h"
#include "Communication/ServiceInterface.h"

namespace briarton {

void ComplainEntityProcessor::requestComplainListWithDic(const RequestArgument& dic) {
    postResult("REQUEST_COMPLAIN_LIST_RESPONSE", service().requestComplainListWithDic(dic));
}

void ComplainEntityProcessor::requestMoreComplainListWithDic(const RequestArgument& dic) {
    postResult("REQUEST_COMPLAIN_MORELIST_RESPONSE", service().requestComplainListWithDic(dic));
}

Dict ComplainEntityProcessor::produceRequestDic(const RequestArgument& dic, const std::vector<std::string>& fileIds) {
    return PhotoSubmission::produceRequestDic(dic,
                                              {"matterType", "eventDetail", "contactPhone", "complainDetail",
                                               "complainDepartId", "complianEmployId", "areaId", "buildingId", "unitId"},
                                              fileIds);
}

void ComplainEntityProcessor::requestSubmitComplainInfoWithDic(const RequestArgument& dic) {
    const auto fileIds = PhotoSubmission::uploadPhotos(service(), dic, kPhotoFileType);
    if (!fileIds) {
        postResult(kSubmitName, PhotoSubmission::failureResult());
        return;
    }
    postResult(kSubmitName, service().requestSubmitComplainInfoWithDic(produceRequestDic(dic, *fileIds)));
}

void ComplainEntityProcessor::requestPubulicAddressWithDic(const RequestArgument& dic) {
    postResult(kPublicAddressName, service().requestPubulicAddressWithDic(dic));
}

void ComplainEntityProcessor::requestComplainDetailWithDic(const RequestArgument& dic) {
    postResult(kDetailName, service().requestComplainDetailWithDic(dic));
}

}  // namespace briarton
