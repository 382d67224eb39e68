#pragma once

#include <string>
#include <vector>

#include "Business/Announcements/ReportAnnouncements.h"
#include "Business/Processor/AbstractProcessor.h"

namespace briarton {

// Runs the repair-report requests on the operation threads.
class ReportEntityProcessor : public AbstractProcessor {
public:
    using AbstractProcessor::AbstractProcessor;

    // Both send the form given to the server's list request; the first posts the result under the
    // list name, the second under the more name.
    void requestReportListWithDic(const RequestArgument& dic);
    void requestMoreReportListWithDic(const RequestArgument& dic);

    // The upload file type of a report's photos.
    static constexpr const char* kPhotoFileType = "1001";

    // The report's form keys and fileIds = the chosen photos (pictures). Nothing is sent unless
    // every photo was uploaded.
    void requestSubmitReportInfoWithDic(const RequestArgument& dic);
    // Both serve reports and complaints alike.
    void requestStatusPathWithDic(const RequestArgument& dic);
    void requestSubmitAppraiseWithDic(const RequestArgument& dic);
    void requestReportDetailWithDic(const RequestArgument& dic);

    // The report form: the known keys from the input, and the uploaded paths.
    static Dict produceRequestDic(const RequestArgument& dic, const std::vector<std::string>& fileIds);
};

}  // namespace briarton
