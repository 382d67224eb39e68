#include "Business/BusinessManager/SystemAccountManager.h"

#include "Business/Announcements/AccountAnnouncements.h"
#include "Business/Processor/SystemAccountProcessor.h"
#include "Business/RequestForm.h"
#include "Communication/ServiceInterface.h"
#include "DataAccess/Accessor/OpenDoorEntityAccessor.h"
#include "DataAccess/Accessor/SystemConfigAccessor.h"
#include "DataAccess/CustomManagedObjectContext.h"
#include "DataAccess/DataBaseManager.h"
#include "Foundation/DictionaryExtra.h"
#include "Foundation/Log.h"
#include "Foundation/StringExtra.h"

namespace briarton {

namespace {

constexpr const char* kAccountFile = "SystemAccountManager";
constexpr const char* kStartAdConfigKey = "KEY_STARTAD_COMFIG_TYPE_HOME";
constexpr const char* kDefaultSettingLevel = "03";

using OptionalText = SystemAccountManager::OptionalText;
using RequestForm::valueAndKeyList;

bool isSuccess(const Dict& reply, const char* resultKey) {
    return textForKey(reply, "ResultCode") == "0" && textForKey(reply, resultKey) == "0";
}

// A request of the session and the sign-out generation it was asked in: an operation's argument is
// the form, and the generation must never join the form.
struct GenerationRequest {
    using Method = void (SystemAccountProcessor::*)(const RequestArgument&, std::uint64_t);
    std::shared_ptr<SystemAccountProcessor> processor;
    Method method;
    std::uint64_t generation;

    void send(const RequestArgument& form) { ((*processor).*method)(form, generation); }
};

// A login reply as the screens get it when it is not kept: a failure with the given text, without
// the token and the password.
Dict failedLogin(const Dict& reply, const char* description) {
    Dict failed = reply;
    failed["ResultCode"] = "-1";
    failed["ResultDesc"] = description;
    failed.erase("token");
    failed.erase("password");
    return failed;
}

}  // namespace

SystemAccountManager::SystemAccountManager(BusinessContext& context)
    : AbstractManager(context),
      session_(context.session),
      relogin_(context.service.reloginGate()),
      processor_(std::make_shared<SystemAccountProcessor>(context.service, context.center)) {
    using namespace AccountAnnouncements;
    observe(kLogin, &SystemAccountManager::requestLoginWithDicRespone);
    observe(kShoppingToken, &SystemAccountManager::requestShoppingTokenWithDicRespone);
    observe(kRegisterInfo, &SystemAccountManager::requestRegisterInfoWithDicRespone);
    observe(kForgetPassword, &SystemAccountManager::requestForgetPassWordWithDicRespone);
    observe(kModifyPassword, &SystemAccountManager::requestModifyPassWordWithDicRespone);
    for (const Announcement* passed : {&kCommunityList, &kBuildingList, &kVerifyOwner, &kVerifyCode,
                                       &kForgetPasswordForCode, &kCallCenterList, &kUnreadCount}) {
        passOn(*passed);
    }
    observeAccountOperations();
    relogin_.setStarter([this] { return reloadLogin(); });
}

SystemAccountManager::~SystemAccountManager() { relogin_.setStarter(nullptr); }

// ---- session values

OptionalText SystemAccountManager::curLoginAccountUserID() const { return session_.snapshot()->userID; }
std::string SystemAccountManager::curLoginAccountToken() const { return session_.snapshot()->token; }
OptionalText SystemAccountManager::curLoginCommunityID() const { return session_.snapshot()->communityID; }
std::string SystemAccountManager::curShoppingAccountToken() const { return session_.snapshot()->shoppingToken; }

void SystemAccountManager::setCurLoginAccountUserID(OptionalText value) {
    session_.update([&](SessionValues& v) { v.userID = std::move(value); });
}
void SystemAccountManager::setCurLoginAccountToken(std::string value) {
    session_.update([&](SessionValues& v) { v.token = std::move(value); });
}
void SystemAccountManager::setCurLoginCommunityID(OptionalText value) {
    session_.update([&](SessionValues& v) { v.communityID = std::move(value); });
}
void SystemAccountManager::setCurShoppingAccountToken(std::string value) {
    session_.update([&](SessionValues& v) { v.shoppingToken = std::move(value); });
}

// ---- requests

void SystemAccountManager::requestLoginWithTel(OptionalText tel, OptionalText password) {
    BRIARTON_LOG_VERBOSE("{} {}", kAccountFile, "requestLoginWithTel:withPassWord:");
    queueInGeneration(&SystemAccountProcessor::requestLoginWithDic,
               valueAndKeyList({{"mobileNo", tel}, {"password", password}}), signOutGeneration());
}

void SystemAccountManager::requestFastVisitWithCommunityId(OptionalText communityId) {
    BRIARTON_LOG_VERBOSE("{} {}", kAccountFile, "requestFastVisitWithCommunityId:");
    queueInGeneration(&SystemAccountProcessor::requestFastVisitWithCommunityIdWithDic,
               valueAndKeyList({{"communityId", communityId}}), signOutGeneration());
}

void SystemAccountManager::queueInGeneration(GenerationRequest::Method request, Dict form, std::uint64_t generation) {
    addOperation(std::make_shared<GenerationRequest>(GenerationRequest{processor_, request, generation}),
                 &GenerationRequest::send, std::move(form));
}

void SystemAccountManager::requestShoppingToken() {
    BRIARTON_LOG_VERBOSE("{} {}", kAccountFile, "requestShoppingToken");
    addOperation(processor_, &SystemAccountProcessor::requestShoppingTokenWithDic);
}

void SystemAccountManager::requestCommunityListWithSearchKey(OptionalText name) {
    BRIARTON_LOG_VERBOSE("{} {}", kAccountFile, "requestCommunityListWithSearchKey:");
    addOperation(processor_, &SystemAccountProcessor::requestCommunityListWithDic,
                 valueAndKeyList({{"communityName", name}}));
}

void SystemAccountManager::requestBuildingListWithSearchKey(OptionalText name, OptionalText communityID) {
    BRIARTON_LOG_VERBOSE("{} {}", kAccountFile, "requestBuildingListWithSearchKey:withCommunityID:");
    addOperation(processor_, &SystemAccountProcessor::requestBuildingListWithDic,
                 valueAndKeyList({{"buildingName", name}, {"communityId", communityID}}));
}

void SystemAccountManager::requestHouseListWithSearchKey(OptionalText roomName, OptionalText communityID,
                                                         OptionalText buildingID) {
    BRIARTON_LOG_VERBOSE("{} {}", kAccountFile, "requestHouseListWithSearchKey:withCommunityID:withBuildingID:");
    addOperation(processor_, &SystemAccountProcessor::requestHouseListWithDic,
                 valueAndKeyList({{"roomName", roomName}, {"communityId", communityID}, {"buildingId", buildingID}}));
}

void SystemAccountManager::requestVerifyOwnerWithTel(OptionalText tel, OptionalText houseID) {
    BRIARTON_LOG_VERBOSE("{} {}", kAccountFile, "requestVerifyOwnerWithTel:withHouseID:");
    addOperation(processor_, &SystemAccountProcessor::requestVerifyOwnerWithDic,
                 valueAndKeyList({{"ownerMobileNo", tel}, {"propertyId", houseID}}));
}

void SystemAccountManager::requestVerifyCodeWithTel(OptionalText tel) {
    BRIARTON_LOG_VERBOSE("{} {}", kAccountFile, "requestVerifyCodeWithTel:");
    addOperation(processor_, &SystemAccountProcessor::requestVerifyCodeWithDic,
                 valueAndKeyList({{"registerMobile", tel}}));
}

void SystemAccountManager::requestRegisterInfoWithtel(OptionalText tel, OptionalText communityID,
                                                      OptionalText checkCode, OptionalText userPassword) {
    BRIARTON_LOG_VERBOSE("{} {}", kAccountFile,
                         "requestRegisterInfoWithtel:withCommunityID:withCheckCode:withUserPassword:");
    addOperation(processor_, &SystemAccountProcessor::requestRegisterInfoWithDic,
                 valueAndKeyList({{"registerMobile", tel},
                                  {"communityID", communityID},
                                  {"checkCode", checkCode},
                                  {"userPassword", userPassword}}));
}

void SystemAccountManager::requestVerifyCodeWithTel(OptionalText tel, OptionalText token) {
    BRIARTON_LOG_VERBOSE("{} {}", kAccountFile, "requestVerifyCodeWithTel:withToken:");
    addOperation(processor_, &SystemAccountProcessor::requestVerifyCodeWithDic,
                 valueAndKeyList({{"registerMobile", tel}, {"token", token}}));
}

void SystemAccountManager::requestRegisterInfoWithtel(OptionalText tel, OptionalText checkedType, OptionalText token,
                                                      OptionalText checkCode, OptionalText userPassword,
                                                      OptionalText nickName) {
    BRIARTON_LOG_VERBOSE("{} {}", kAccountFile,
                         "requestRegisterInfoWithtel:withCheckedType:withToken:withCheckCode:withUserPassword:"
                         "withNickName:");
    addOperation(processor_, &SystemAccountProcessor::requestRegisterInfoWithDic,
                 valueAndKeyList({{"registerMobile", tel},
                                  {"checkedType", checkedType},
                                  {"token", token},
                                  {"checkCode", checkCode},
                                  {"userPassword", userPassword},
                                  {"nickName", nickName}}));
}

void SystemAccountManager::requestForgetPassWordForCodeWithTel(OptionalText tel) {
    BRIARTON_LOG_VERBOSE("{} {}", kAccountFile, "requestForgetPassWordForCodeWithTel:");
    addOperation(processor_, &SystemAccountProcessor::requestForgetPassWordForCodeWithDic,
                 valueAndKeyList({{"registerMobile", tel}}));
}

void SystemAccountManager::requestForgetPassWordWithTel(OptionalText tel, OptionalText checkCode,
                                                        OptionalText newPassword) {
    BRIARTON_LOG_VERBOSE("{} {}", kAccountFile, "requestForgetPassWordWithTel:withCheckCode:withNewPassword:");
    addOperation(processor_, &SystemAccountProcessor::requestForgetPassWordWithDic,
                 valueAndKeyList({{"registerMobile", tel}, {"checkCode", checkCode}, {"newPassword", newPassword}}));
}

void SystemAccountManager::requestModifyPassWordWithOldPassword(OptionalText oldPassword, OptionalText newPassword) {
    BRIARTON_LOG_VERBOSE("{} {}", kAccountFile, "requestModifyPassWordWithOldPassword:withNewPassword:");
    queueInGeneration(&SystemAccountProcessor::requestModifyPassWordWithDic,
                      valueAndKeyList({{"oldPassword", oldPassword}, {"newPassword", newPassword}}),
                      signOutGeneration());
}

void SystemAccountManager::requestCallCenterList() {
    BRIARTON_LOG_VERBOSE("{} {}", kAccountFile, "requestCallCenterList");
    addOperation(processor_, &SystemAccountProcessor::requestCallCenterListWithDic,
                 valueAndKeyList({{"communityId", curLoginCommunityID()}}));
}

void SystemAccountManager::requestUnReadCountList() {
    BRIARTON_LOG_VERBOSE("{} {}", kAccountFile, "requestUnReadCountList");
    addOperation(processor_, &SystemAccountProcessor::requestUnReadCountListWithDic);
}

// ---- replies

void SystemAccountManager::requestLoginWithDicRespone(const Notification& notification) {
    static const Dict kNoReply = Dict::object();
    const Dict& reply = notification.userInfo ? *notification.userInfo : kNoReply;
    bool loggedIn = isSuccess(reply, "loginResult");
    UserInfo announced = notification.userInfo;
    LoginKept kept = LoginKept::Stored;
    if (loggedIn) {
        kept = storeLogin(reply);
    } else if (!loginStillCounts(notification.userInfo)) {
        // Not even a refusal reaches the user: they signed out, and nobody waits for this login.
        kept = LoginKept::SignedOutMeanwhile;
    }
    if (kept == LoginKept::NotStored) {
        // A login the store cannot keep would leave the session on an account that is not there:
        // it is a failed login, and the screens hear so without the token.
        loggedIn = false;
        announced = makeUserInfo(failedLogin(reply, kLoginNotStored));
    } else if (kept == LoginKept::SignedOutMeanwhile) {
        // The resident signed out while this login was on its way: it no longer counts.
        spdlog::info("{} a login asked for before a sign-out was dropped", kAccountFile);
        loggedIn = false;
        announced = makeUserInfo(failedLogin(reply, kLoginSignedOut));
    } else if (textForKey(reply, "ResultCode") == "0" && !accounts_.save()) {
        SPDLOG_ERROR("{} requestLoginWithDicRespone: the account changes were not saved", kAccountFile);
    }
    relogin_.loginFinished(loggedIn);
    // The openings go with the next login's token; after a sign-out there is none.
    if (const auto upload = followUps().uploadOpenDoorHistoryList; upload && kept != LoginKept::SignedOutMeanwhile) {
        upload();
    }
    announce(AccountAnnouncements::kLogin, std::move(announced));
}

SystemAccountManager::LoginKept SystemAccountManager::storeLogin(const Dict& reply) {
    // Two login replies may be handled at once on two workers; one at a time keeps one row per account.
    // A sign-out waits for this lock too: it comes wholly before this check or wholly after the
    // session update below.
    std::lock_guard lock(loginMutex_);
    if (!countsNow(reply)) {
        return LoginKept::SignedOutMeanwhile;
    }
    // What is read here is what the save below changes: one transaction from the first read.
    const BaseAccessor::SaveTransaction transaction;
    const OptionalText mobileNo = textForKey(reply, "mobileNo");
    const OptionalText communityId = textForKey(reply, "communityId");

    // One read of the accounts gives both the account's row and the order of its login.
    const SystemAccountAccessor::Records accounts = accounts_.systemAccounts();
    auto account = SystemAccountAccessor::systemAccountWithUserID(accounts, mobileNo);
    if (!account) {
        account = accounts_.newSystemAccount();
        if (!accounts_.insertSystemAccount(account)) {
            return LoginKept::NotStored;
        }
    }
    account->setToken(textForKey(reply, "token"));
    account->setAccountName(mobileNo);
    account->setPassword(textForKey(reply, "password"));
    account->setNickName(textForKey(reply, "nickname"));
    account->setUsername(textForKey(reply, "username"));
    account->setCommunityID(communityId);
    account->setCommunityName(textForKey(reply, "communityName"));
    account->setCanPush(textForKey(reply, "canPush"));
    account->setUserType(textForKey(reply, "checkType"));
    const OptionalText lastLoginTime = textForKey(reply, "lastLoginTime");
    account->setLoginTime(lastLoginTime ? StringExtra::dateValue(*lastLoginTime) : std::nullopt);
    account->setLoginOrder(SystemAccountAccessor::loginOrderFor(account, accounts));
    // Neither reply carries the address parts: the certified houses give the address
    // (storeHouseAddress), which a login keeps. A reply that does carry them joins those present,
    // and never writes "(null)".
    const std::string address =
        textForKey(reply, "buildingName").value_or("") + textForKey(reply, "roomName").value_or("");
    if (!address.empty()) {
        account->setAddress(OptionalText(address));
    }
    if (const OptionalText termEnd = textForKey(reply, "accessTermEnd")) {
        account->setCanAccessTime(StringExtra::dateValue(*termEnd + " 23:59:59"));
    }

    // The door list is the reply's: every stored door of every account that it does not list goes.
    const FixedRecordScope replyScope(mobileNo, communityId);
    std::vector<OpenDoorEntityAccessor::Listing> listed;
    if (const auto list = reply.find("accessArray"); list != reply.end() && list->is_array()) {
        for (const Dict& item : *list) {
            if (item.is_object()) {
                listed.push_back({textForKey(item, "deviceId"), textForKey(item, "accessName")});
            }
        }
    }
    OpenDoorEntityAccessor(replyScope).replaceOpenDoorEntitys(listed);

    // The account and its doors in one transaction, saved under the lock, so that a concurrent
    // login reply finds this row instead of adding one.
    if (!accounts_.save()) {
        SPDLOG_ERROR("{} the login of {} was not stored; it counts as a failed login", kAccountFile,
                     mobileNo.value_or(""));
        // Its changes would otherwise stay pending and reach the file with this thread's next save.
        if (const auto context = DataBaseManager::currentThreadManagerObjectContext();
            context && !context->isMainThreadContext()) {
            DataBaseManager::releaseCurrentThreadManagedObjectContext();
        }
        return LoginKept::NotStored;
    }

    session_.update([&](SessionValues& v) {
        v.token = textForKey(reply, "token").value_or("");
        v.userID = mobileNo;
        v.communityID = communityId;
    });

    if (const auto requestStartAd = followUps().requestStartAdConfig) {
        const SystemConfigAccessor configs(replyScope);
        const auto row = configs.systemConfigWithKey(kStartAdConfigKey);
        const OptionalText level = row ? row->settingLevel() : std::nullopt;
        requestStartAd(level.value_or(kDefaultSettingLevel), communityId);
    }
    return LoginKept::Stored;
}

void SystemAccountManager::requestShoppingTokenWithDicRespone(const Notification& notification) {
    // The successful reply carries no ResultCode: only the token counts.
    const OptionalText token = notification.userInfo ? textForKey(*notification.userInfo, "token") : std::nullopt;
    setCurShoppingAccountToken(token.value_or(""));
    announce(AccountAnnouncements::kShoppingToken, notification.userInfo);
}

void SystemAccountManager::requestRegisterInfoWithDicRespone(const Notification& notification) {
    announce(AccountAnnouncements::kRegisterInfo, notification.userInfo);
}

void SystemAccountManager::requestForgetPassWordWithDicRespone(const Notification& notification) {
    UserInfo announced = notification.userInfo;
    if (announced) {
        Dict reply = *announced;
        if (isSuccess(reply, "updateResult")) {
            keepPassword(textForKey(reply, "registerMobile"), textForKey(reply, "newPassword"));
        }
        reply.erase("registerMobile");
        reply.erase("newPassword");
        announced = makeUserInfo(std::move(reply));
    }
    announce(AccountAnnouncements::kForgetPassword, std::move(announced));
}

void SystemAccountManager::requestModifyPassWordWithDicRespone(const Notification& notification) {
    UserInfo announced = notification.userInfo;
    if (announced) {
        Dict reply = *announced;
        if (isSuccess(reply, "updateResult")) {
            // A change that a sign-out overtook keeps nothing: the resident removed the password.
            keepPassword(curLoginAccountUserID(), textForKey(reply, "newPassword"), &reply);
        }
        reply.erase("newPassword");
        reply.erase(AccountAnnouncements::kLoginGenerationKey);
        announced = makeUserInfo(std::move(reply));
    }
    announce(AccountAnnouncements::kModifyPassword, std::move(announced));
}

void SystemAccountManager::keepPassword(const OptionalText& accountName, const OptionalText& password,
                                        const Dict* sessionReply) {
    if (!accountName || !password) {
        return;
    }
    std::lock_guard lock(loginMutex_);
    if (sessionReply && !countsNow(*sessionReply)) {
        spdlog::info("{} a password change asked for before a sign-out was not kept", kAccountFile);
        return;
    }
    // Only an account that logged in here keeps a password; a reset for another number keeps none.
    if (auto account = accounts_.systemAccountWithUserID(accountName)) {
        account->setPassword(password);
        if (!accounts_.save()) {
            SPDLOG_ERROR("{} the new password of {} was not kept; the next start asks for it", kAccountFile,
                         accountName.value_or(""));
        }
    }
}

// ---- re-login and sign-out

bool SystemAccountManager::reloadLogin() {
    OptionalText accountName;
    OptionalText password;
    std::uint64_t generation = 0;
    bool inSession = false;
    {
        // Not while a sign-out is under way: once it is done, the password and the token are gone.
        // The generation is read with them, so a sign-out right after this read drops the reply.
        std::lock_guard lock(loginMutex_);
        if (const auto account = lastLoginSystemAccount()) {
            accountName = account->accountName();
            password = account->password();
        }
        generation = signOutGeneration_;
        inSession = !session_.snapshot()->token.empty();
    }
    // A sign-out took the token with the password: no session is left to renew. A session without a
    // kept password (a visitor's, or one whose password the keyring did not keep) still sends what
    // it has: the server's refusal brings the login screen with its text, where sending nothing
    // would leave every later request failing without a word.
    if (!password && !inSession) {
        return false;
    }
    BRIARTON_LOG_VERBOSE("{} {}", kAccountFile, "requestLoginWithTel:withPassWord:");
    queueInGeneration(&SystemAccountProcessor::requestSilentReloginWithDic,
               valueAndKeyList({{"mobileNo", accountName}, {"password", password}}), generation);
    return true;
}

void SystemAccountManager::signOut() {
    // Under the login lock, which a re-login's read of the password waits for: a request that
    // comes back expired meanwhile finds nothing to log in again with, and a login reply being
    // stored finishes first (this sign-out then undoes it) or finds itself overtaken. The account
    // is read under it too, so that it is the one whose login this sign-out ends.
    std::lock_guard lock(loginMutex_);
    const OptionalText user = curLoginAccountUserID();
    ++signOutGeneration_;
    session_.update([](SessionValues& v) { v.token.clear(); });
    if (auto account = accounts_.systemAccountWithUserID(user)) {
        account->setPassword(std::nullopt);
        if (!accounts_.save()) {
            SPDLOG_ERROR("{} signOut: the kept password of {} could not be removed", kAccountFile, user.value_or(""));
        }
    }
}

std::uint64_t SystemAccountManager::signOutGeneration() const {
    std::lock_guard lock(loginMutex_);
    return signOutGeneration_;
}

bool SystemAccountManager::countsNow(const Dict& reply) const {
    const auto generation = reply.find(AccountAnnouncements::kLoginGenerationKey);
    return generation != reply.end() && generation->is_number_unsigned() &&
           generation->get<std::uint64_t>() == signOutGeneration_;
}

bool SystemAccountManager::loginStillCounts(const UserInfo& reply) const {
    std::lock_guard lock(loginMutex_);
    return reply && countsNow(*reply);
}

// ---- account records

SystemAccountAccessor::Record SystemAccountManager::newSystemAccount() const { return accounts_.newSystemAccount(); }
bool SystemAccountManager::insertSystemAccount(const SystemAccountAccessor::Record& account) const {
    return accounts_.insertSystemAccount(account);
}
bool SystemAccountManager::deleteSystemAccount(const SystemAccountAccessor::Record& account) const {
    return accounts_.deleteSystemAccount(account);
}
SystemAccountAccessor::Records SystemAccountManager::systemAccounts() const { return accounts_.systemAccounts(); }
bool SystemAccountManager::save() const { return accounts_.save(); }
SystemAccountAccessor::Record SystemAccountManager::systemAccountWithUserID(OptionalText accountName) const {
    return accounts_.systemAccountWithUserID(std::move(accountName));
}
SystemAccountAccessor::Record SystemAccountManager::lastLoginSystemAccount() const {
    return accounts_.lastLoginSystemAccount();
}

void SystemAccountManager::setLoginFollowUps(LoginFollowUps followUps) {
    std::lock_guard lock(followUpsMutex_);
    followUps_ = std::move(followUps);
}

SystemAccountManager::LoginFollowUps SystemAccountManager::followUps() const {
    std::lock_guard lock(followUpsMutex_);
    return followUps_;
}

}  // namespace briarton
