#pragma once

#include <optional>
#include <string>

#include "Communication/ServiceClient.h"

namespace briarton {

// The requests of the server modules completeInfo and systemfeedback: phone number, personal
// information, house binding and review, accounts under a house, followed communities, feedback.
class HouseRequests {
public:
    // The three ways of binding a house, each with its own action path (sent under the request
    // dictionary's key "URL").
    static constexpr const char* kBindAutomatically = "/ws/completeInfo/userCheckedHouseAuto";
    static constexpr const char* kBindByStaffReview = "/ws/completeInfo/userCheckedHouseHuman";
    static constexpr const char* kBindByInvitation = "/ws/completeInfo/userCheckedHouseInviteCode";

    // A login that is no longer valid is an ordinary failure for these three: after a change of
    // phone number, a silent re-login would use the old number.
    std::optional<Dict> requestAlterTelForCodeWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestAlterTelWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestIsPushMessageWithDic(const RequestDictionary& dic);

    std::optional<Dict> requestPersonalInformationWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestModifyPersonalInformationWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestRegisterHouseListWithDic(const RequestDictionary& dic);
    // Sends no form fields whatever the dictionary holds.
    std::optional<Dict> requestUserAuthentificationListWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestUserCheckedTypeListListWithDic(const RequestDictionary& dic);
    // Goes to the binding path under "URL" and sends the rest of the dictionary. Only the three
    // binding paths above are taken; any other (or none) sends nothing and fails.
    std::optional<Dict> requestuserCheckedHouseWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestDeleteRegisterHouseWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestCertificateUserCheckHouseWithDic(const RequestDictionary& dic);
    // One list over every community of the reply: an item per house, with its community's id and
    // name and its accounts under objectArray2. Sends no form fields.
    std::optional<Dict> requestRelevanceMyHouseListWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestAddRelevanceMyHouseWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestDeleteRelevanceMyHouseWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestRelevanceMyHouseDetailWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestMyCommunityListWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestChangeMyCommunityWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestaddMyCommunityWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestDeleteMyCommunityWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestSuggestionWithDic(const RequestDictionary& dic);

protected:
    explicit HouseRequests(ServiceClient& client) : client_(client) {}

private:
    ServiceClient& client_;
};

}  // namespace briarton
