#pragma once

#include <optional>

#include "Communication/ServiceClient.h"

namespace briarton {

// The repair-report and complaint requests. The server files both as matters of one flow, known by
// flowInstanceId, so the status path and the appraisal serve both. The two lists are paged by the
// marks refreshTime and moreTime, which their results carry as TimestampRefresh and TimestampMore.
class ReportRequests {
public:
    static constexpr const char* kEmployeeComplaintType = "100000";
    static constexpr const char* kComplaintModuleType = "03";

    // The public places a complaint can name: the reply text itself, under "values".
    std::optional<Dict> requestPubulicAddressWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestComplainListWithDic(const RequestDictionary& dic);
    // A complaint about an employee (complainDepartId "100000") goes to the complaint module,
    // every other complaint to the matter module.
    std::optional<Dict> requestSubmitComplainInfoWithDic(const RequestDictionary& dic);
    // Read from the complaint module when complainType is "03", else from the matter module.
    std::optional<Dict> requestComplainDetailWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestSubmitReportInfoWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestSubmitAppraiseWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestReportListWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestStatusPathWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestReportDetailWithDic(const RequestDictionary& dic);

protected:
    explicit ReportRequests(ServiceClient& client) : client_(client) {}

private:
    ServiceClient& client_;
};

}  // namespace briarton
