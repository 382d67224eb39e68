#pragma once

#include <cstdint>

#include "Business/BusinessOperation.h"
#include "Foundation/NotificationCenter.h"

namespace briarton {

class ServiceInterface;

// Runs the account requests on a worker thread: calls the server interface and posts the raw
// result for the account manager.
class SystemAccountProcessor {
public:
    SystemAccountProcessor(ServiceInterface& service, NotificationCenter& center) : service_(service), center_(center) {}

    // Login and visitor entry share REQUEST_USER_LOGIN_RESPONSE; the login result also carries the
    // request's mobileNo and password, which the reply handler stores. Both results carry the
    // manager's sign-out generation of the request under kLoginGenerationKey; the form does not.
    void requestLoginWithDic(const RequestArgument& dic, std::uint64_t generation);
    // The same login, started by an expired token: its result also carries kSilentReloginKey.
    void requestSilentReloginWithDic(const RequestArgument& dic, std::uint64_t generation);
    void requestFastVisitWithCommunityIdWithDic(const RequestArgument& dic, std::uint64_t generation);

    void requestCommunityListWithDic(const RequestArgument& dic);
    void requestBuildingListWithDic(const RequestArgument& dic);
    void requestHouseListWithDic(const RequestArgument& dic);
    void requestVerifyOwnerWithDic(const RequestArgument& dic);
    void requestVerifyCodeWithDic(const RequestArgument& dic);
    // Announces the request's four fields with the outcome, so that the login screen can log in
    // with the number and password just registered.
    void requestRegisterInfoWithDic(const RequestArgument& dic);
    void requestForgetPassWordForCodeWithDic(const RequestArgument& dic);
    // The reset and change results carry the request's number and new password, for the handler
    // that updates the password kept for automatic login; the change's result also carries the
    // sign-out generation it was asked in, as a login's does.
    void requestForgetPassWordWithDic(const RequestArgument& dic);
    void requestModifyPassWordWithDic(const RequestArgument& dic, std::uint64_t generation);
    void requestCallCenterListWithDic(const RequestArgument& dic);
    void requestUnReadCountListWithDic(const RequestArgument& dic);
    // Posts the shop-token result as it is returned.
    void requestShoppingTokenWithDic(const RequestArgument& dic);
    // Posts nothing: nobody waits for the push registration.
    void requestApnsNotificationWithDicPro(const RequestArgument& dic);

    // The account operations of the completeInfo and systemfeedback modules; each posts the result
    // as it is returned.
    void requestAlterTelForCodeWithDic(const RequestArgument& dic);
    void requestAlterTelWithDic(const RequestArgument& dic);
    void requestSuggestionWithDic(const RequestArgument& dic);
    // Posts a copy of the result that also holds the request's canPush, for the settings screen.
    void requestIsPushMessageWithDic(const RequestArgument& dic);
    void requestPersonalInformationWithDic(const RequestArgument& dic);
    void requestModifyPersonalInformationWithDic(const RequestArgument& dic);
    void requestRegisterHouseListWithDic(const RequestArgument& dic);
    void requestUserAuthentificationListWithDic(const RequestArgument& dic);
    void requestUserCheckedTypeListListWithDic(const RequestArgument& dic);
    void requestuserCheckedHouseWithDic(const RequestArgument& dic);
    void requestDeleteRegisterHouseWithDic(const RequestArgument& dic);
    void requestRelevanceMyHouseDetailWithDic(const RequestArgument& dic);
    void requestRelevanceMyHouseListWithDic(const RequestArgument& dic);
    void requestAddRelevanceMyHouseWithDic(const RequestArgument& dic);
    void requestDeleteRelevanceMyHouseWithDic(const RequestArgument& dic);
    void requestCertificateUserCheckHouseWithDic(const RequestArgument& dic);
    void requestMyCommunityListWithDic(const RequestArgument& dic);
    void requestChangeMyCommunityWithDic(const RequestArgument& dic);
    void requestaddMyCommunityWithDic(const RequestArgument& dic);
    void requestDeleteMyCommunityWithDic(const RequestArgument& dic);
    // {fileIds: the pictures, fileType}: uploads each picture as JPEG, named by its index ("0",
    // "1"...), and posts each upload's result; nothing without pictures.
    void requestUploadImageWithDic(const RequestArgument& dic);

private:
    void login(const RequestArgument& dic, std::uint64_t generation, bool silent);

    ServiceInterface& service_;
    NotificationCenter& center_;
};

}  // namespace briarton
