#pragma once

#include <optional>

#include "Communication/ServiceClient.h"

namespace briarton {

// The house-rental requests: publishing or editing a listing, the user's own listings and the
// detail of one, revoking, withdrawing, deleting and refreshing one, the public listing with its
// filters, and the commission text. The two lists are paged by page number. The server names the
// same things differently from one action to the next (rentFree and rentFee, contactPerson and
// concatPerson); each result keeps the action's own names.
class RentalRequests {
public:
    std::optional<Dict> requestIssueHouseRentalWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestIssueMyHouseRentalListWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestIssueMyHouseRentalDetailWithDic(const RequestDictionary& dic);
    // operateCode "1004" revokes the listing, "1005" withdraws it.
    std::optional<Dict> requestUndoMyHouseRentalWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestDeleteMyHouseRentalWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestRefreshMyHouseRentalWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestHouseRentalListWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestGetRentCommissionSettingDic(const RequestDictionary& dic);

protected:
    explicit RentalRequests(ServiceClient& client) : client_(client) {}

private:
    ServiceClient& client_;
};

}  // namespace briarton
