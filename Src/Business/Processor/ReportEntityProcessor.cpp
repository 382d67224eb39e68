#include "Business/Processor/ReportEntityProcessor.h"

#include "Communication/ServiceInterface.h"

namespace briarton {

void ReportEntityProcessor::requestReportListWithDic(const RequestArgument& dic) {
    postResult("REQUEST_REPORT_LIST_RESPONSE", service().requestReportListWithDic(dic));
}

void ReportEntityProcessor::requestMoreReportListWithDic(const RequestArgument& dic) {
    postResult("REQUEST_REPORT_MORELIST_RESPONSE", service().requestReportListWithDic(dic));
}

}  // namespace briarton
