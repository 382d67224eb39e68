#include "Business/Processor/ReportEntityProcessor.h"

#include "Business/Processor/PhotoSubmission.h"
#include "Communication/ServiceInterface.h"

namespace briarton {

using namespace ReportAnnouncements;

void ReportEntityProcessor::requestReportListWithDic(const RequestArgument& dic) {
    postResult(kList, service().requestReportListWithDic(dic));
}

void ReportEntityProcessor::requestMoreReportListWithDic(const RequestArgument& dic) {
    postResult(kMoreList, service().requestReportListWithDic(dic));
}

Dict ReportEntityProcessor::produceRequestDic(const RequestArgument& dic, const std::vector<std::string>& fileIds) {
    return PhotoSubmission::produceRequestDic(
        dic, {"expireSolveStart", "expireSolveEnd", "eventDetail", "contactPhone", "houseId", "matterType"}, fileIds);
}

void ReportEntityProcessor::requestSubmitReportInfoWithDic(const RequestArgument& dic) {
    const auto fileIds = PhotoSubmission::uploadPhotos(service(), dic, kPhotoFileType);
    if (!fileIds) {
        postResult(kSubmit, PhotoSubmission::failureResult());
        return;
    }
    postResult(kSubmit, service().requestSubmitReportInfoWithDic(produceRequestDic(dic, *fileIds)));
}

void ReportEntityProcessor::requestStatusPathWithDic(const RequestArgument& dic) {
    postResult(kStatusPath, service().requestStatusPathWithDic(dic));
}

void ReportEntityProcessor::requestSubmitAppraiseWithDic(const RequestArgument& dic) {
    postResult(kAppraise, service().requestSubmitAppraiseWithDic(dic));
}

void ReportEntityProcessor::requestReportDetailWithDic(const RequestArgument& dic) {
    postResult(kDetail, service().requestReportDetailWithDic(dic));
}

}  // namespace briarton
