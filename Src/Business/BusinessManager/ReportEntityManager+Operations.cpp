// The one-off requests of the repair-report manager: filing a report, its processing path and its
// appraisal. They store nothing; every reply reaches the screens unchanged.
#include "Business/BusinessManager/ReportEntityManager.h"
#include "Business/RequestForm.h"
#include "Business/Processor/PhotoSubmission.h"

namespace briarton {

using P = ReportEntityProcessor;

void ReportEntityManager::observeOperations() {
    observe(P::kSubmitName, &ReportEntityManager::requestSubmitReportInfoWithDicRespone);
    observe(P::kStatusPathName, &ReportEntityManager::requestStatusPathWithDicRespone);
    observe(P::kAppraiseName, &ReportEntityManager::requestSubmitAppraiseWithDicRespone);
}

void ReportEntityManager::requestSubmitReportInfo(OptionalText expireSolveStart, OptionalText expireSolveEnd,
                                                  OptionalText eventDetail, OptionalText matterType,
                                                  OptionalText contactPhone, OptionalText houseId,
                                                  std::optional<Dict> fileIds) {
    logRequest("requestSubmitReportInfo:withEndTime:withEventDetail:withMatterType:withContactPhone:withHouseId:"
               "withFileIds:");
    Dict form = RequestForm::eachWhenGiven({{"expireSolveStart", expireSolveStart},
                                            {"expireSolveEnd", expireSolveEnd},
                                            {"eventDetail", eventDetail},
                                            {"matterType", matterType},
                                            {"contactPhone", contactPhone},
                                            {"houseId", houseId}});
    if (fileIds && !fileIds->is_null()) {
        form[PhotoSubmission::kPhotosKey] = std::move(*fileIds);
    }
    addListOperation(processor_, &P::requestSubmitReportInfoWithDic, std::move(form));
}

void ReportEntityManager::requestStatusPath(OptionalText flowInstanceId) {
    logRequest("requestStatusPath:");
    addListOperation(processor_, &P::requestStatusPathWithDic,
                     RequestForm::valueAndKeyList({{"flowInstanceId", flowInstanceId}}));
}

void ReportEntityManager::requestSubmitAppraise(OptionalText flowInstanceId, OptionalText appraiseResult,
                                                OptionalText appriaseDetail) {
    logRequest("requestSubmitAppraise:withAppraiseResult:withAppriaseDetail:");
    addListOperation(processor_, &P::requestSubmitAppraiseWithDic,
                     RequestForm::valueAndKeyList({{"flowInstanceId", flowInstanceId},
                                                   {"appraiseResult", appraiseResult},
                                                   {"appriaseDetail", appriaseDetail}}));
}

void ReportEntityManager::requestSubmitReportInfoWithDicRespone(const Notification& notification) {
    postNotificationOnMainThreadName(std::string(P::kSubmitName) + "_UI", notification.userInfo);
}

void ReportEntityManager::requestStatusPathWithDicRespone(const Notification& notification) {
    postNotificationOnMainThreadName(std::string(P::kStatusPathName) + "_UI", notification.userInfo);
}

void ReportEntityManager::requestSubmitAppraiseWithDicRespone(const Notification& notification) {
    postNotificationOnMainThreadName(std::string(P::kAppraiseName) + "_UI", notification.userInfo);
}

}  // namespace briarton
