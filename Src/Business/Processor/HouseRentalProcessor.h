#pragma once

#include <string>
#include <vector>

#include "Business/Processor/AbstractProcessor.h"

namespace briarton {

// Runs the rental requests on the operation threads and posts their raw results. Publishing
// uploads the listing's photos first (PhotoSubmission).
class HouseRentalProcessor : public AbstractProcessor {
public:
    static constexpr const char* kIssueName = "REQUEST_ISSUE_HOUSERENTAL_RESPONSE";
    static constexpr const char* kOwnListName = "REQUEST_ISSUEHOUSE_LIST_RESPONSE";
    static constexpr const char* kOwnMoreListName = "REQUEST_ISSUEHOUSE_MORELIST_RESPONSE";
    static constexpr const char* kOwnDetailName = "REQUEST_ISSUEHOUSE_DETAIL_RESPONSE";
    static constexpr const char* kUndoName = "REQUEST_UNDO_MYHOUSE_RESPONSE";
    static constexpr const char* kDeleteName = "REQUEST_DELETE_MYHOUSE_RESPONSE";
    static constexpr const char* kRefreshName = "REQUEST_REFRESH_MYHOUSE_RESPONSE";
    // Shared with the room search of house binding; the replies carry the rental list's request
    // tag (AccountNotifications) so that each reaches only the screens of its own request.
    static constexpr const char* kPublicListName = "REQUEST_HOUSE_LIST_RESPONSE";
    static constexpr const char* kPublicMoreListName = "REQUEST_HOUSE_MORELIST_RESPONSE";
    static constexpr const char* kCommissionName = "REQUEST_GET_COMMISSIONSETTING_RESPONSE";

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
