#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Business/AbstractManager.h"
#include "Business/Image/Picture.h"
#include "Communication/ReloginGate.h"
#include "Communication/Session.h"
#include "DataAccess/Accessor/SystemAccountAccessor.h"

namespace briarton {

class SystemAccountProcessor;

// The ways of binding the account to a house, each with its own fixed server path.
enum class HouseBinding {
    Automatic,    // the owner's records confirm it (extra form key contactPhone)
    StaffReview,  // the property staff review it (applyDesc)
    Invitation,   // the owner's invitation QR code (ownerName)
};

// Holds the session of the logged-in account and runs the login, the visitor's entry and the
// account requests of the server's register family. The session values are one snapshot that the
// login reply replaces whole; every thread reads them consistently.
class SystemAccountManager : public AbstractManager {
public:
    // What a login that could not be stored reaches the screens with.
    static constexpr const char* kLoginNotStored = "登录信息保存失败，请重试";
    // What a login asked for before a sign-out reaches the screens with, when its reply comes after it.
    static constexpr const char* kLoginSignedOut = "您已退出登录";
    using OptionalText = std::optional<std::string>;

    explicit SystemAccountManager(BusinessContext& context);
    ~SystemAccountManager() override;

    // The session values.
    OptionalText curLoginAccountUserID() const;
    std::string curLoginAccountToken() const;
    OptionalText curLoginCommunityID() const;
    std::string curShoppingAccountToken() const;
    void setCurLoginAccountUserID(OptionalText value);
    void setCurLoginAccountToken(std::string value);
    void setCurLoginCommunityID(OptionalText value);
    void setCurShoppingAccountToken(std::string value);

    // Login and the visitor's entry: both answer with REQUEST_USER_LOGIN_RESPONSE_UI.
    void requestLoginWithTel(OptionalText tel, OptionalText password);
    void requestFastVisitWithCommunityId(OptionalText communityId);
    // The community shop's token: REQUEST_SHOPPING_TOKEN_RESPONSE_UI, after curShoppingAccountToken
    // holds the reply's token (the empty text when it has none).
    void requestShoppingToken();

    void requestCommunityListWithSearchKey(OptionalText name);
    void requestBuildingListWithSearchKey(OptionalText name, OptionalText communityID);
    void requestHouseListWithSearchKey(OptionalText roomName, OptionalText communityID, OptionalText buildingID);
    void requestVerifyOwnerWithTel(OptionalText tel, OptionalText houseID);
    void requestVerifyCodeWithTel(OptionalText tel);
    void requestRegisterInfoWithtel(OptionalText tel, OptionalText communityID, OptionalText checkCode,
                                    OptionalText userPassword);
    // The three-step registration: a check code for the phone, sent with the token of the owner
    // check, and the account registered with its identity type ("1" to "3"), that token, the code,
    // the password and the nickname. They answer like the one-page registration's requests.
    void requestVerifyCodeWithTel(OptionalText tel, OptionalText token);
    void requestRegisterInfoWithtel(OptionalText tel, OptionalText checkedType, OptionalText token,
                                    OptionalText checkCode, OptionalText userPassword, OptionalText nickName);
    void requestForgetPassWordForCodeWithTel(OptionalText tel);
    void requestForgetPassWordWithTel(OptionalText tel, OptionalText checkCode, OptionalText newPassword);
    void requestModifyPassWordWithOldPassword(OptionalText oldPassword, OptionalText newPassword);
    void requestCallCenterList();
    void requestUnReadCountList();

    // The account operations: each answers on the main thread under its raw name with "_UI"
    // appended, with the reply unchanged unless said otherwise. Forms are value-and-key lists that
    // end at the first missing value.
    void requestAlterTelForCode(OptionalText newMobileNo);
    void requestAlterTel(OptionalText newMobileNo, OptionalText checkCode);
    void requestSuggestionWithDetail(OptionalText content);
    // "Y" or "N"; the reply carries the canPush asked for.
    void requestIsPushMessage(OptionalText canPush);
    // A reply for the session's account also updates its stored personal fields.
    void requestPersonalInformation();
    // One of the personal fields: nickName, name, email, favorite, personalMark, sex or birthday.
    void requestModifyPersonalInformation(Dict dic);
    void requestRegisterHouseList();
    void requestUserAuthentificationList();
    void requestUserCheckedTypeListList();
    // houseId, checkedType and the binding's own key; sent to the binding's path, whatever the
    // dictionary holds under "URL".
    void requestuserCheckedHouse(HouseBinding binding, Dict dic);
    void requestDeleteRegisterHouse(OptionalText checkId);
    void requestRelevanceMyHouseDetail(OptionalText checkId);
    void requestRelevanceMyHouseList();
    void requestAddRelevanceMyHouse(OptionalText newMobileNo, OptionalText houseId, OptionalText checkedType);
    void requestDeleteRelevanceMyHouse(OptionalText checkId);
    // "03" passes the binding, "04" refuses it.
    void requestCertificateUserCheckHouse(OptionalText checkId, OptionalText certificateStatus);
    void requestMyCommunityList();
    void requestChangeMyCommunity(OptionalText communityId);
    void requestaddMyCommunity(OptionalText communityId);
    void requestDeleteMyCommunity(OptionalText communityId);
    // Registers the device for push messages ("0" allows them); the device token is the one the
    // application keeps. Nothing is announced.
    void requestApnsNotification(OptionalText prohibitPushFlag, OptionalText deviceToken);
    // Uploads each picture (the personal information screen gives the file type "1004") and
    // announces each upload as REQUEST_UPLOAD_PORTRAIT_RESPONSE_UI; nothing without pictures.
    void requestUploadImage(const std::vector<Picture>& pictures, OptionalText fileType);

    // Ends the session: the token is forgotten in memory and the password kept for automatic login
    // of the session's account is removed. Stored records stay. Any thread.
    //
    // Every login (the silent re-login included) counts only if no sign-out came between its request
    // and its reply: a reply that a sign-out overtook stores nothing, leaves the session as the
    // sign-out left it, and is announced as a failed login with kLoginSignedOut, without its token
    // and password.
    void signOut();
    // Whether an announced login reply was asked for after the latest sign-out. The screens leave a
    // reply that no longer counts alone: nobody waits for it any more.
    bool loginStillCounts(const UserInfo& reply) const;

    // The account records, on the calling thread's store context.
    SystemAccountAccessor::Record newSystemAccount() const;
    [[nodiscard]] bool insertSystemAccount(const SystemAccountAccessor::Record& account) const;
    [[nodiscard]] bool deleteSystemAccount(const SystemAccountAccessor::Record& account) const;
    SystemAccountAccessor::Records systemAccounts() const;
    [[nodiscard]] bool save() const;
    SystemAccountAccessor::Record systemAccountWithUserID(OptionalText accountName) const;
    // The account that logged in last on this phone; nullptr when none has.
    SystemAccountAccessor::Record lastLoginSystemAccount() const;

    // What a successful login reply asks of the other managers; BusinessManager wires them.
    struct LoginFollowUps {
        // The start-up advertisement configuration, with the cached setting level ("03" without one).
        std::function<void(const std::string& settingLevel, const OptionalText& communityID)> requestStartAdConfig;
        // Sends the stored door openings; run after every login reply.
        std::function<void()> uploadOpenDoorHistoryList;
    };
    void setLoginFollowUps(LoginFollowUps followUps);

private:
    void requestLoginWithDicRespone(const Notification& notification);
    void requestShoppingTokenWithDicRespone(const Notification& notification);
    void requestRegisterInfoWithDicRespone(const Notification& notification);
    void requestForgetPassWordWithDicRespone(const Notification& notification);
    void requestModifyPassWordWithDicRespone(const Notification& notification);
    void observeAccountOperations();
    // Logs the request and queues it with the session's account and community as its scope.
    void queueAccountOperation(const char* method, void (SystemAccountProcessor::*selector)(const RequestArgument&),
                               RequestArgument form = std::nullopt);
    void requestPersonalInformationWithDicRespone(const Notification& notification);
    void requestHouseListWithDicRespone(const Notification& notification);
    // Stores the personal fields of a reply about the account the request was made for.
    void storePersonalInformation(const Dict& reply);
    void requestRegisterHouseListWithDicRespone(const Notification& notification);
    // Stores as the address of the account the request was made for the house text of its default
    // certified house, else of its first; none when the list has no house.
    void storeHouseAddress(const Dict& reply);

    enum class LoginKept { Stored, NotStored, SignedOutMeanwhile };
    // Stores the account and its doors of a successful login reply, then gives the session its
    // token; under loginMutex_. Nothing is stored and the session stays as it was when the store
    // refused the save, or when a sign-out came after the login was asked for.
    [[nodiscard]] LoginKept storeLogin(const Dict& reply);
    // Queues a request of the session (a login, a password change) with the sign-out generation it
    // was asked in.
    void queueInGeneration(void (SystemAccountProcessor::*request)(const RequestArgument&, std::uint64_t), Dict form,
                           std::uint64_t generation);
    std::uint64_t signOutGeneration() const;
    // Under loginMutex_.
    bool countsNow(const Dict& reply) const;
    // Replaces the password kept for automatic login of a stored account; with the reply of a
    // request of the session, only if no sign-out came after the request.
    void keepPassword(const OptionalText& accountName, const OptionalText& password,
                      const Dict* sessionReply = nullptr);
    // The silent re-login: a login with the last account's stored credentials.
    bool reloadLogin();
    LoginFollowUps followUps() const;

    Session& session_;
    ReloginGate& relogin_;
    std::shared_ptr<SystemAccountProcessor> processor_;
    SystemAccountAccessor accounts_;
    mutable std::mutex loginMutex_;
    // How many sign-outs this run has seen; under loginMutex_.
    std::uint64_t signOutGeneration_ = 0;
    mutable std::mutex followUpsMutex_;
    LoginFollowUps followUps_;
};

}  // namespace briarton
