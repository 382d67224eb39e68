#pragma once

#include <optional>
#include <string>

#include "Business/BusinessOperation.h"
#include "Business/Announcements/ConfigAnnouncements.h"
#include "Business/Processor/AbstractProcessor.h"
#include "Foundation/Dict.h"

namespace briarton {

// Runs the configuration, dictionary, yellow-page, department, web-photo upload and usage-statistics
// requests on the operation threads and posts their raw results.
class SystemConfigProcessor : public AbstractProcessor {
public:

    // The file name of the web pages' photo.
    static constexpr const char* kWebPhotoName = "01";

    using AbstractProcessor::AbstractProcessor;

    // Each adds the request's dataType (settingType, advertRegion) to a copy of the result, which
    // the handler needs to find the row.
    void requestDictionaryWithDic(const RequestArgument& dic);
    void requestpageConfigWithDic(const RequestArgument& dic);
    void requestExpandConfigWithDic(const RequestArgument& dic);
    void requestAdConfigWithDic(const RequestArgument& dic);

    void requestDepartmentListWithDic(const RequestArgument& dic);
    void requestServiceConfigWithDic(const RequestArgument& dic);
    void requestStartAdConfigWithDic(const RequestArgument& dic);
    void requestYellowPageListWithDic(const RequestArgument& dic);
    void requestYellowPageMoreWithDic(const RequestArgument& dic);
    void requestPhoneDialOutWithDic(const RequestArgument& dic);
    // {fileType, fileIds: the picture (Picture::toDict)}: the picture goes up as a JPEG at quality
    // 0.8 named "01". A picture that cannot be encoded is answered as a failed upload.
    void uploadImageToServerWithDic(const RequestArgument& dic);
    // Posts nothing: the statistics give no feedback.
    void uploadStatisticsInfoWithDic(const RequestArgument& dic);

private:
    // A copy of the result (an empty one for a reply without body) with the request's field added
    // under the same key when the request has it.
    static Dict withRequestField(std::optional<Dict> result, const RequestArgument& dic, const char* key);
};

}  // namespace briarton
