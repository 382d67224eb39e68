// The one-off requests of the complaint manager: filing either kind of complaint and the list of
// public places. They store nothing; every reply reaches the screens unchanged.
#include "Business/BusinessManager/ComplainEntityManager.h"
#include "Business/Processor/PhotoSubmission.h"
#include "Business/RequestForm.h"

namespace briarton {

using P = ComplainEntityProcessor;

void ComplainEntityManager::observeOperations() {
    observe(P::kSubmitName, &ComplainEntityManager::requestSubmitComplainInfoWithDicRespone);
    observe(P::kPublicAddressName, &ComplainEntityManager::requestPubulicAddressWithDicRespone);
}

void ComplainEntityManager::requestSubmitComplainInfo(RequestArgument dic) {
    logRequest("requestSubmitComplainInfo:");
    addListOperation(processor_, &P::requestSubmitComplainInfoWithDic, std::move(dic));
}

void ComplainEntityManager::requestSubmitComplainWorkerInfo(OptionalText complainDepartId,
                                                            OptionalText complianEmployId, OptionalText complainDetail,
                                                            OptionalText contactPhone, std::optional<Dict> fileIds) {
    logRequest("requestSubmitComplainWorkerInfo:withComplianEmployId:withEventDetail:withContactPhone:withFileIds:");
    Dict form = RequestForm::eachWhenGiven({{"complainDepartId", complainDepartId},
                                            {"complianEmployId", complianEmployId},
                                            {"complainDetail", complainDetail},
                                            {"contactPhone", contactPhone}});
    if (fileIds && !fileIds->is_null()) {
        form[PhotoSubmission::kPhotosKey] = std::move(*fileIds);
    }
    addListOperation(processor_, &P::requestSubmitComplainInfoWithDic, std::move(form));
}

void ComplainEntityManager::requestPubulicAddress() {
    logRequest("requestPubulicAddress");
    addListOperation(processor_, &P::requestPubulicAddressWithDic);
}

void ComplainEntityManager::requestSubmitComplainInfoWithDicRespone(const Notification& notification) {
    postNotificationOnMainThreadName(std::string(P::kSubmitName) + "_UI", notification.userInfo);
}

void ComplainEntityManager::requestPubulicAddressWithDicRespone(const Notification& notification) {
    postNotificationOnMainThreadName(std::string(P::kPublicAddressName) + "_UI", notification.userInfo);
}

}  // namespace briarton
