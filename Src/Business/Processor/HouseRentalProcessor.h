#pragma once

#include <string>
#include <vector>

#include "Business/Announcements/HouseRentalAnnouncements.h"
#include "Business/Processor/AbstractProcessor.h"

namespace briarton {

// Runs the rental requests on the operation threads and posts their raw results. Publishing
// uploads the listing's photos first (PhotoSubmission).
class HouseRentalProcessor : public AbstractProcessor {
public:
    // The upload file type of a listing's photos.
    static constexpr const char* kPhotoFileType = "1005";

    using AbstractProcessor::AbstractProcessor;

    // The listing's form keys and fileIds = the chosen photos (pictures). Nothing is sent unless
    // every photo was uploaded.
    void requestIssueHouseRentalWithDic(const RequestArgument& dic);
    void requestIssueMyHouseRentalListWithDic(const RequestArgument& dic);
    void requestIssueMoreMyHouseRentalListWithDic(const RequestArgument& dic);
    void requestIssueMyHouseRentalDetailWithDic(const RequestArgument& dic);
    void requestUndoMyHouseRentalWithDic(const RequestArgument& dic);
    void requestDeleteMyHouseRentalWithDic(const RequestArgument& dic);
    void requestRefreshMyHouseRentalWithDic(const RequestArgument& dic);
    void requestHouseRentalListWithDic(const RequestArgument& dic);
    void requestMoreHouseRentalListWithDic(const RequestArgument& dic);
    void requestGetRentCommissionSettingDic(const RequestArgument& dic);

    // The publishing form: the listing's known keys from the input, and the uploaded paths.
    static Dict produceRequestDic(const RequestArgument& dic, const std::vector<std::string>& fileIds);
};

}  // namespace briarton
