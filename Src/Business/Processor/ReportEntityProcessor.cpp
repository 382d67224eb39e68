/*
 * Forwards the repair-report requests and posts each raw result under its announcement. Submitting
 * uploads the photos with file type 1001 first, and sends the report form only when every upload
 * succeeded. The list and more-list methods share one server request.
 */
#include "Business/Processor/ReportEntityProcessor.h"

#include "Business/Processor/PhotoSubmission.h"
#include "Communication/ServiceInterface.h"

namespace briarton {

void ReportEntityProcessor::requestReportListWithDic(const RequestArgument& dic) {
    postResult(ReportAnnouncements::kList, service().requestReportListWithDic(dic));
}

void ReportEntityProcessor::requestMoreReportListWithDic(const RequestArgument& dic) {
    postResult(ReportAnnouncements::kMoreList, service().requestReportListWithDic(dic));
}

Dict ReportEntityProcessor::produceRequestDic(const RequestArgument& dic, const std::vector<std::string>& fileIds) {
    // Null or absent keys are left out of the form; fileIds holds the comma-joined paths when
    // there are any.
    return PhotoSubmission::produceRequestDic(
        dic, {"expireSolveStart", "expireSolveEnd", "eventDetail", "contactPhone", "houseId", "matterType"}, fileIds);
}

void ReportEntityProcessor::requestSubmitReportInfoWithDic(const RequestArgument& dic) {
    const auto fileIds = PhotoSubmission::uploadPhotos(service(), dic, kPhotoFileType);
    // Posts the failure result under the submit name and sends no report when any photo failed.
    if (!fileIds) {
        postResult(ReportAnnouncements::kSubmit, PhotoSubmission::failureResult());
        return;
    }
    postResult(ReportAnnouncements::kSubmit,
               service().requestSubmitReportInfoWithDic(produceRequestDic(dic, *fileIds)));
}

void ReportEntityProcessor::requestStatusPathWithDic(const RequestArgument& dic) {
    postResult(ReportAnnouncements::kStatusPath, service().requestStatusPathWithDic(dic));
}

void ReportEntityProcessor::requestSubmitAppraiseWithDic(const RequestArgument& dic) {
    postResult(ReportAnnouncements::kAppraise, service().requestSubmitAppraiseWithDic(dic));
}

void ReportEntityProcessor::requestReportDetailWithDic(const RequestArgument& dic) {
    postResult(ReportAnnouncements::kDetail, service().requestReportDetailWithDic(dic));
}

}  // namespace briarton
