#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Business/AbstractManager.h"

namespace briarton {

class HouseRentalProcessor;

// Rental listings: publishing with photos, the user's own listings and their detail, revoking and
// withdrawing, the public list with its filters and the commission text. It stores nothing; every
// reply reaches the screens unchanged.
//
// The public list answers under REQUEST_HOUSE_LIST_RESPONSE_UI, which the room search of house
// binding shares; its replies carry the request tag "houseRentalList" and the room search's carry
// "roomSearch", so each screen takes only its own. Its next pages answer under
// REQUEST_HOUSE_MORELIST_RESPONSE_UI.
class HouseRentalManager : public AbstractManager {
public:
    using OptionalText = std::optional<std::string>;

    // The operation codes of requestUndoMyHouseRental.
    static constexpr const char* kRevokeCode = "1004";
    static constexpr const char* kWithdrawCode = "1005";

    explicit HouseRentalManager(BusinessContext& context);
    ~HouseRentalManager() override;

    // Each answers on the main thread under its raw name with "_UI" appended.
    // The listing's form keys and fileIds = the chosen pictures (Picture::toDict), as given.
    void requestIssueHouseRental(RequestArgument dic);
    void requestIssueMyHouseRentalList(OptionalText pageIndex);
    void requestIssueMoreMyHouseRentalList(OptionalText pageIndex);
    void requestIssueMyHouseRentalDetail(OptionalText rentInfoId);
    // The form stops at the first missing value.
    void requestUndoMyHouseRental(OptionalText rentInfoId, OptionalText operateCode);
    void requestDeleteMyHouseRental(OptionalText rentInfoId);
    void requestRefreshMyHouseRental(OptionalText rentInfoId);
    // Each filter goes out only when given; an empty one goes out empty.
    void requestHouseRentalList(OptionalText pageIndex, OptionalText departCode, OptionalText rentFeeType,
                                OptionalText hallType);
    void requestMoreHouseRentalList(OptionalText pageIndex, OptionalText departCode, OptionalText rentFeeType,
                                    OptionalText hallType);
    void requestGetRentCommissionSetting(OptionalText commissionType);

private:
    void requestIssueHouseRentalRespone(const Notification& notification);
    void requestIssueMyHouseRentalListRespone(const Notification& notification);
    void requestIssueMoreMyHouseRentalListRespone(const Notification& notification);
    void requestIssueMyHouseRentalDetailRespone(const Notification& notification);
    void requestUndoMyHouseRentalRespone(const Notification& notification);
    void requestDeleteMyHouseRentalRespone(const Notification& notification);
    void requestRefreshMyHouseRentalRespone(const Notification& notification);
    void requestHouseRentalListRespone(const Notification& notification);
    void requestMoreHouseRentalListRespone(const Notification& notification);
    void requestGetRentCommissionSettingRespone(const Notification& notification);

    void queue(const char* method, void (HouseRentalProcessor::*selector)(const RequestArgument&),
               RequestArgument form);

    std::shared_ptr<HouseRentalProcessor> processor_;
};

}  // namespace briarton
