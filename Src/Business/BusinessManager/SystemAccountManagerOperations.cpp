// The account operations of SystemAccountManager: phone number, push switch and registration,
// personal information and portrait, house bindings and their review, accounts under the user's
// houses, followed communities and feedback. Apart from the personal information and the address
// that the certified houses give, nothing they return is stored: each reply goes on to the screens.
#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/BusinessManager/SystemAccountManager.h"
#include "Business/OperationScope.h"
#include "Business/Processor/SystemAccountProcessor.h"
#include "Business/RequestForm.h"
#include "Communication/ServiceInterface.h"
#include "Foundation/DictionaryExtra.h"
#include "Foundation/Log.h"

namespace briarton {

namespace {

// Tag put before every log line of these operations, so their messages read as coming from
// SystemAccountManager.
constexpr const char* kAccountOperationsFile = "SystemAccountManager";

using OptionalText = SystemAccountManager::OptionalText;
using RequestForm::valueAndKeyList;

// Gives each HouseBinding the request path that requestuserCheckedHouse puts under "URL", so one
// processor method serves all three kinds of binding.
const char* pathOf(HouseBinding binding) {
    switch (binding) {
        case HouseBinding::Automatic:
            return HouseRequests::kBindAutomatically;
        case HouseBinding::StaffReview:
            return HouseRequests::kBindByStaffReview;
        case HouseBinding::Invitation:
            return HouseRequests::kBindByInvitation;
    }
    // The switch names every enumerator, so this return is reached only for a value outside them,
    // such as one cast from an integer.
    return "";
}

}  // namespace

// Registers this manager's reply handlers. Replies that arrive before this runs are not seen by
// it, so it has to run before any of these requests is queued.
void SystemAccountManager::observeAccountOperations() {
    using namespace AccountAnnouncements;
    // Of all the replies, only these three are read here. Personal information and the registered
    // house list are stored before they are announced, and the house list is filtered by its tag.
    observe(kPersonalInformation, &SystemAccountManager::requestPersonalInformationWithDicRespone);
    observe(kHouseList, &SystemAccountManager::requestHouseListWithDicRespone);
    observe(kRegisterHouseList, &SystemAccountManager::requestRegisterHouseListWithDicRespone);
    // Each of these nineteen announcements is given to passOn rather than to a handler in this
    // file, so none of their replies is read or stored here.
    for (const Announcement* passed : {&kAlterTelForCode,
                                       &kAlterTel,
                                       &kSuggestion,
                                       &kPushMessage,
                                       &kModifyPersonalInformation,
                                       &kAuthentificationHouseList,
                                       &kUserCheckedTypeList,
                                       &kCheckedHouse,
                                       &kDeleteRegisterHouse,
                                       &kRelevanceDetail,
                                       &kRelevanceMyHouseList,
                                       &kAddRelevanceHouse,
                                       &kDeleteRelevanceHouse,
                                       &kCertificateUserCheck,
                                       &kMyCommunityList,
                                       &kChangeMyCommunity,
                                       &kAddMyCommunity,
                                       &kDeleteMyCommunity,
                                       &kUploadPortrait}) {
        passOn(*passed);
    }
}

// ---- requests

void SystemAccountManager::queueAccountOperation(const char* method,
                                                 void (SystemAccountProcessor::*selector)(const RequestArgument&),
                                                 RequestArgument form) {
    // The method text is used only in this verbose log line, written in the selector style of the
    // public methods.
    BRIARTON_LOG_VERBOSE("{} {}", kAccountOperationsFile, method);
    // OperationScope::of(session_) fixes the session's scope when the request is queued. The reply
    // handlers read it back through OperationScope::current(), so they see the account the request
    // was made for, even if the login changes in between.
    OperationScope::addOperation(operationQueue(), OperationScope::of(session_), processor_, selector, std::move(form));
}

void SystemAccountManager::requestAlterTelForCode(OptionalText newMobileNo) {
    queueAccountOperation("requestAlterTelForCode:", &SystemAccountProcessor::requestAlterTelForCodeWithDic,
                          valueAndKeyList({{"newMobileNo", newMobileNo}}));
}

void SystemAccountManager::requestAlterTel(OptionalText newMobileNo, OptionalText checkCode) {
    queueAccountOperation("requestAlterTel:withCheckCode:", &SystemAccountProcessor::requestAlterTelWithDic,
                          valueAndKeyList({{"newMobileNo", newMobileNo}, {"checkCode", checkCode}}));
}

void SystemAccountManager::requestSuggestionWithDetail(OptionalText content) {
    queueAccountOperation("requestSuggestionWithDetail:", &SystemAccountProcessor::requestSuggestionWithDic,
                          valueAndKeyList({{"content", content}}));
}

void SystemAccountManager::requestIsPushMessage(OptionalText canPush) {
    queueAccountOperation("requestIsPushMessage:", &SystemAccountProcessor::requestIsPushMessageWithDic,
                          valueAndKeyList({{"canPush", canPush}}));
}

void SystemAccountManager::requestPersonalInformation() {
    // Called without a form, so the default argument declared for queueAccountOperation is sent.
    queueAccountOperation("requestPersonalInformation", &SystemAccountProcessor::requestPersonalInformationWithDic);
}

// The caller's dictionary is sent as it is: its keys are not checked or completed here.
void SystemAccountManager::requestModifyPersonalInformation(Dict dic) {
    queueAccountOperation("requestModifyPersonalInformation:",
                          &SystemAccountProcessor::requestModifyPersonalInformationWithDic, std::move(dic));
}

// The form always carries checkCode "02", fixed here and not taken from the caller. The reply
// comes back through requestRegisterHouseListWithDicRespone, which stores the address.
void SystemAccountManager::requestRegisterHouseList() {
    queueAccountOperation("requestRegisterHouseList", &SystemAccountProcessor::requestRegisterHouseListWithDic,
                          Dict{{"checkCode", "02"}});
}

void SystemAccountManager::requestUserAuthentificationList() {
    queueAccountOperation("requestUserAuthentificationList",
                          &SystemAccountProcessor::requestUserAuthentificationListWithDic);
}

void SystemAccountManager::requestUserCheckedTypeListList() {
    queueAccountOperation("requestUserCheckedTypeListList",
                          &SystemAccountProcessor::requestUserCheckedTypeListListWithDic);
}

void SystemAccountManager::requestuserCheckedHouse(HouseBinding binding, Dict dic) {
    // A dic that is not an object (null, an array or a text) is replaced by an empty object so
    // that "URL" can be set. A null dic with a StaffReview binding, for example, is sent as the
    // single member "URL" holding kBindByStaffReview.
    if (!dic.is_object()) {
        dic = Dict::object();
    }
    // The path is the binding's own; one that the caller put under "URL" is replaced.
    dic["URL"] = pathOf(binding);
    queueAccountOperation("requestuserCheckedHouse:", &SystemAccountProcessor::requestuserCheckedHouseWithDic,
                          std::move(dic));
}

void SystemAccountManager::requestDeleteRegisterHouse(OptionalText checkId) {
    queueAccountOperation("requestDeleteRegisterHouse:", &SystemAccountProcessor::requestDeleteRegisterHouseWithDic,
                          valueAndKeyList({{"checkId", checkId}}));
}

void SystemAccountManager::requestRelevanceMyHouseDetail(OptionalText checkId) {
    queueAccountOperation(
        "requestRelevanceMyHouseDetail:", &SystemAccountProcessor::requestRelevanceMyHouseDetailWithDic,
        valueAndKeyList({{"checkId", checkId}}));
}

void SystemAccountManager::requestRelevanceMyHouseList() {
    queueAccountOperation("requestRelevanceMyHouseList", &SystemAccountProcessor::requestRelevanceMyHouseListWithDic);
}

void SystemAccountManager::requestAddRelevanceMyHouse(OptionalText newMobileNo, OptionalText houseId,
                                                      OptionalText checkedType) {
    // The new number goes under the key newMobilNo, together with houseId and checkedType.
    queueAccountOperation(
        "requestAddRelevanceMyHouse:withHouseId:withCheckedType:",
        &SystemAccountProcessor::requestAddRelevanceMyHouseWithDic,
        valueAndKeyList({{"newMobilNo", newMobileNo}, {"houseId", houseId}, {"checkedType", checkedType}}));
}

void SystemAccountManager::requestDeleteRelevanceMyHouse(OptionalText checkId) {
    queueAccountOperation(
        "requestDeleteRelevanceMyHouse:", &SystemAccountProcessor::requestDeleteRelevanceMyHouseWithDic,
        valueAndKeyList({{"checkId", checkId}}));
}

// Sends checkId together with the certificateStatus that the caller chose for that house check.
void SystemAccountManager::requestCertificateUserCheckHouse(OptionalText checkId, OptionalText certificateStatus) {
    queueAccountOperation("requestCertificateUserCheckHouse:withCertificateStatus:",
                          &SystemAccountProcessor::requestCertificateUserCheckHouseWithDic,
                          valueAndKeyList({{"checkId", checkId}, {"certificateStatus", certificateStatus}}));
}

void SystemAccountManager::requestMyCommunityList() {
    queueAccountOperation("requestMyCommunityList", &SystemAccountProcessor::requestMyCommunityListWithDic);
}

void SystemAccountManager::requestChangeMyCommunity(OptionalText communityId) {
    queueAccountOperation("requestChangeMyCommunity:", &SystemAccountProcessor::requestChangeMyCommunityWithDic,
                          valueAndKeyList({{"communityId", communityId}}));
}

void SystemAccountManager::requestaddMyCommunity(OptionalText communityId) {
    queueAccountOperation("requestaddMyCommunity:", &SystemAccountProcessor::requestaddMyCommunityWithDic,
                          valueAndKeyList({{"communityId", communityId}}));
}

void SystemAccountManager::requestDeleteMyCommunity(OptionalText communityId) {
    queueAccountOperation("requestDeleteMyCommunity:", &SystemAccountProcessor::requestDeleteMyCommunityWithDic,
                          valueAndKeyList({{"communityId", communityId}}));
}

// Queued with addOperation directly rather than through queueAccountOperation, so no
// OperationScope of the session goes with it. The form always carries deviceType "02", and the
// device token is sent as pushSignature.
void SystemAccountManager::requestApnsNotification(OptionalText prohibitPushFlag, OptionalText deviceToken) {
    // Not logged: nobody follows the push registration.
    addOperation(processor_, &SystemAccountProcessor::requestApnsNotificationWithDicPro,
                 valueAndKeyList({{"prohibitPushFlag", prohibitPushFlag},
                                  {"deviceType", std::string("02")},
                                  {"pushSignature", deviceToken}}));
}

// Each picture's toDict goes into the list in the order given. The upload is queued without an
// OperationScope of the session.
void SystemAccountManager::requestUploadImage(const std::vector<Picture>& pictures, OptionalText fileType) {
    BRIARTON_LOG_VERBOSE("{} {}", kAccountOperationsFile, "requestUploadImage:withFileType:");
    Dict list = Dict::array();
    for (const Picture& picture : pictures) {
        list.push_back(picture.toDict());
    }
    Dict form = RequestForm::eachWhenGiven({{"fileType", fileType}});
    // Set after the form is built, so fileIds is always present; an empty vector of pictures sends
    // an empty array.
    form["fileIds"] = std::move(list);
    addOperation(processor_, &SystemAccountProcessor::requestUploadImageWithDic, std::move(form));
}

// ---- replies

void SystemAccountManager::requestHouseListWithDicRespone(const Notification& notification) {
    // Only the room search's own replies: another request may announce under the same name.
    using AccountAnnouncements::kRequestTagKey;
    using AccountAnnouncements::kRoomSearchTag;
    // Both a userInfo and a request tag equal to kRoomSearchTag are needed. A reply with no
    // userInfo, no tag or another tag is dropped and not announced under kHouseList.
    if (notification.userInfo && textForKey(*notification.userInfo, kRequestTagKey) == kRoomSearchTag) {
        announce(AccountAnnouncements::kHouseList, AccountAnnouncements::announcedTaggedReply(notification.userInfo));
    }
}

void SystemAccountManager::requestPersonalInformationWithDicRespone(const Notification& notification) {
    // Only a ResultCode that is exactly the text "0" leads to storing.
    if (notification.userInfo && textForKey(*notification.userInfo, "ResultCode") == "0") {
        storePersonalInformation(*notification.userInfo);
    }
    // Announced after any storing, and in every case, including a failed reply or a null userInfo.
    announce(AccountAnnouncements::kPersonalInformation, notification.userInfo);
}

void SystemAccountManager::storePersonalInformation(const Dict& reply) {
    // The row is the account's the request was made for: a reply naming another number (or none)
    // overwrites no stored account.
    const auto* scope = OperationScope::current();
    // Inside a queued operation this is the scope's account; outside one, it falls back to whoever
    // is logged in now.
    const OptionalText asked = scope ? scope->systemAccountID() : curLoginAccountUserID();
    const OptionalText mobileNo = textForKey(reply, "mobileNo");
    // For example, a request for "A" that gets a reply with mobileNo "B" is warned about and not
    // stored. A reply with no mobileNo is also rejected, even when asked is empty.
    if (!mobileNo || mobileNo != asked) {
        SPDLOG_WARN("{} personal information of another account than asked for: not stored", kAccountOperationsFile);
        return;
    }
    // The lock is held across the lookup, the insert, every setter and the save, so code that
    // takes loginMutex_ never sees an account half written.
    std::lock_guard lock(loginMutex_);
    auto account = accounts_.systemAccountWithUserID(mobileNo);
    if (!account) {
        // The first reply for an unknown number creates its row. If the insert fails, the method
        // returns quietly, without a log line or a save.
        account = accounts_.newSystemAccount();
        if (!accounts_.insertSystemAccount(account)) {
            return;
        }
    }
    // Every field below is overwritten with what textForKey gives for the reply, including members
    // the reply lacks.
    account->setNickName(textForKey(reply, "nickName"));
    account->setAccountName(mobileNo);
    account->setUsername(textForKey(reply, "name"));
    account->setEmail(textForKey(reply, "email"));
    account->setBirthday(textForKey(reply, "birthday"));
    account->setSex(textForKey(reply, "sex"));
    account->setSignature(textForKey(reply, "personalMark"));
    account->setHobby(textForKey(reply, "favorite"));
    account->setPortraitServerPath(textForKey(reply, "emSmallPicUrl"));
    // A failed save is only logged. The account object has already been changed in memory, and the
    // reply is still announced.
    if (!accounts_.save()) {
        SPDLOG_ERROR("{} the personal information of {} was not stored", kAccountOperationsFile, mobileNo.value_or(""));
    }
}

void SystemAccountManager::requestRegisterHouseListWithDicRespone(const Notification& notification) {
    if (notification.userInfo && textForKey(*notification.userInfo, "ResultCode") == "0") {
        storeHouseAddress(*notification.userInfo);
    }
    announce(AccountAnnouncements::kRegisterHouseList, notification.userInfo);
}

void SystemAccountManager::storeHouseAddress(const Dict& reply) {
    // A reply with no objectArray array leaves the stored address as it was.
    const auto houses = reply.find("objectArray");
    if (houses == reply.end() || !houses->is_array()) {
        return;
    }
    OptionalText address;
    // The first house with a non-empty houseDetail is kept unless a later one has isDefault "Y",
    // which wins and ends the scan. For example, houses with details A, then an empty one marked
    // Y, then B marked Y give B; with no Y at all they give A.
    for (const Dict& house : *houses) {
        const OptionalText detail = house.is_object() ? textForKey(house, "houseDetail") : std::nullopt;
        if (!detail || detail->empty()) {
            continue;
        }
        const bool isDefault = textForKey(house, "isDefault") == "Y";
        if (!address || isDefault) {
            address = detail;
        }
        if (isDefault) {
            break;
        }
    }
    // The houses are those of the account the request was made for, whoever is logged in now.
    const auto* scope = OperationScope::current();
    const OptionalText asked = scope ? scope->systemAccountID() : curLoginAccountUserID();
    std::lock_guard lock(loginMutex_);
    const auto account = accounts_.systemAccountWithUserID(asked);
    // An unknown account, or an address that is unchanged, skips the save. When no house has a
    // detail, address is empty and a stored address is cleared.
    if (!account || account->address() == address) {
        return;
    }
    account->setAddress(address);
    if (!accounts_.save()) {
        SPDLOG_ERROR("{} the address of {} was not stored", kAccountOperationsFile, asked.value_or(""));
    }
}

}  // namespace briarton
