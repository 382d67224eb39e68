/*
 * Forwards the complaint requests to the server and posts each raw result under its announcement.
 * Submitting first uploads the chosen photos through PhotoSubmission with this processor's file
 * type. It then sends a form built by produceRequestDic from the known keys and the uploaded
 * paths. List and more-list are one server request posted under two names.
 */
#include "Business/Processor/ComplainEntityProcessor.h"

#include "Business/Processor/PhotoSubmission.h"
#include "Communication/ServiceInterface.h"

namespace briarton {

void ComplainEntityProcessor::requestComplainListWithDic(const RequestArgument& dic) {
    postResult(ComplainAnnouncements::kList, service().requestComplainListWithDic(dic));
}

void ComplainEntityProcessor::requestMoreComplainListWithDic(const RequestArgument& dic) {
    postResult(ComplainAnnouncements::kMoreList, service().requestComplainListWithDic(dic));
}

// Keys that are absent or null in the input are left out of the form rather than sent empty.
Dict ComplainEntityProcessor::produceRequestDic(const RequestArgument& dic, const std::vector<std::string>& fileIds) {
    return PhotoSubmission::produceRequestDic(dic,
                                              {"matterType", "eventDetail", "contactPhone", "complainDetail",
                                               "complainDepartId", "complianEmployId", "areaId", "buildingId", "unitId"},
                                              fileIds);
}

void ComplainEntityProcessor::requestSubmitComplainInfoWithDic(const RequestArgument& dic) {
    const auto fileIds = PhotoSubmission::uploadPhotos(service(), dic, kPhotoFileType);
    // A failed upload posts the failure result under the submit name, so the screen still gets a
    // reply, and the complaint form is never sent.
    if (!fileIds) {
        postResult(ComplainAnnouncements::kSubmit, PhotoSubmission::failureResult());
        return;
    }
    postResult(ComplainAnnouncements::kSubmit,
               service().requestSubmitComplainInfoWithDic(produceRequestDic(dic, *fileIds)));
}

void ComplainEntityProcessor::requestPubulicAddressWithDic(const RequestArgument& dic) {
    postResult(ComplainAnnouncements::kPublicAddress, service().requestPubulicAddressWithDic(dic));
}

void ComplainEntityProcessor::requestComplainDetailWithDic(const RequestArgument& dic) {
    postResult(ComplainAnnouncements::kDetail, service().requestComplainDetailWithDic(dic));
}

}  // namespace briarton
