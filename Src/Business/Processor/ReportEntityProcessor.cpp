#include "Business/Processor/ReportEntityProcessor.h"

#include "Business/Processor/PhotoSubmission.h"
#include "Communication/ServiceInterface.h"

namespace briarton {

void ReportEntityProcessor::requestReportListWithDic(const RequestArgument& dic) {
    postResult("REQUEST_REPORT_LIST_RESPONSE", service().requestReportListWithDic(dic));
}

void ReportEntityProcessor::requestMoreReportListWithDic(const RequestArgument& dic) {
    postResult("REQUEST_REPORT_MORELIST_RESPONSE", service().requestReportListWithDic(dic));
}

Dict ReportEntityProcessor::produceRequestDic(const RequestArgument& dic, const std::vector<std::string>& fileIds) {
    return PhotoSubmission::produceRequestDic(
        dic, {"expireSolveStart", "expireSolveEnd", "eventDetail", "contactPhone", "houseId", "matterType"}, fileIds);
}

void ReportEntityProcessor::requestSubmitReportInfoWithDic(const RequestArgument& dic) {
    const auto fileIds = PhotoSubmission::uploadPhotos(service(), dic, kPhotoFileType);
    if (!fileIds) {
        postResult(kSubmitName, PhotoSubmission::failureResult());
        return;
    }
    postResult(kSubmitName, service().requestSubmitReportInfoWithDic(produceRequestDic(dic, *fileIds)));
}

void ReportEntityProcessor::requestStatusPathWithDic(const RequestArgument& dic) {
    postResult(kStatusPathName, service().requestStatusPathWithDic(dic));
}

void ReportEntityProcessor::requestSubmitAppraiseWithDic(const RequestArgument& dic) {
    postResult(kAppraiseName, service().requestSubmitAppraiseWithDic(dic));
}

void ReportEntityProcessor::requestReportDetailWithDic(const RequestArgument& dic) {
    postResult(kDetailName, service().requestReportDetailWithDic(dic));
}

}  // namespace briarton
