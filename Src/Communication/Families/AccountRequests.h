#pragma once

#include <optional>

#include "Communication/ServiceClient.h"

namespace briarton {

// The requests of the server modules community, building, house and register: searches for
// community, building and house, the owner check, the SMS check code and registration, login and
// the visitor's entry, push registration, the passwords, the service-desk phones and the unread
// counts.
class AccountRequests {
public:
    std::optional<Dict> requestCommunityListWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestBuildingListWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestHouseListWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestVerifyOwnerWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestVerifyCodeWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestRegisterInfoWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestLoginWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestFastVisitWithCommunityIdWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestApnsNotificationWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestForgetPassWordForCodeWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestForgetPassWordWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestModifyPassWordWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestCallCenterListWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestUnReadCountListWithDic(const RequestDictionary& dic);

protected:
    explicit AccountRequests(ServiceClient& client) : client_(client) {}

private:
    ServiceClient& client_;
};

}  // namespace briarton
