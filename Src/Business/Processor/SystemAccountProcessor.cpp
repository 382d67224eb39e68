/*
 * Runs the account requests on the calling operation thread and posts their results to the account
 * manager through the notification center. Login, silent relogin and visitor entry hold a
 * relogin-gate guard until their post returns, and stamp the result with the caller's sign-out
 * generation. Several requests are forwarded by a macro that posts the result as it came. Others
 * copy fields from the request into the result, so the handler can act on what was asked and not
 * only on the reply.
 */
#include "Business/Processor/SystemAccountProcessor.h"

#include "Business/Announcements/AccountAnnouncements.h"
#include "Communication/ServiceInterface.h"

namespace briarton {

namespace {

// The result itself; an empty dictionary when there was none.
Dict orEmpty(std::optional<Dict>&& result) { return result ? std::move(*result) : Dict::object(); }

// The named request fields that the request holds.
void addRequestFields(Dict& target, const RequestArgument& request, std::initializer_list<const char*> keys) {
    // A missing or non-object request adds nothing; a key present with a null value is copied as
    // null.
    if (!request || !request->is_object()) {
        return;
    }
    for (const char* key : keys) {
        if (const auto it = request->find(key); it != request->end()) {
            target[key] = *it;
        }
    }
}

}  // namespace

void SystemAccountProcessor::requestLoginWithDic(const RequestArgument& dic, std::uint64_t generation) {
    login(dic, generation, false);
}

void SystemAccountProcessor::requestSilentReloginWithDic(const RequestArgument& dic, std::uint64_t generation) {
    login(dic, generation, true);
}

void SystemAccountProcessor::login(const RequestArgument& dic, std::uint64_t generation, bool silent) {
    // Until the reply is handled (the post runs its observers), a "10004" joins this login.
    const ReloginGate::LoginOnItsWay onItsWay(service_.reloginGate());
    Dict result = orEmpty(service_.requestLoginWithDic(dic));
    // Copied after the reply, so the request's mobileNo and password overwrite any reply fields of
    // the same names.
    addRequestFields(result, dic, {"mobileNo", "password"});
    // Set after the reply's fields, so that no reply can choose them.
    result[AccountAnnouncements::kLoginGenerationKey] = generation;
    if (silent) {
        result[AccountAnnouncements::kSilentReloginKey] = true;
    } else {
        // Erased for a normal login, so a reply field of that name cannot mark it silent.
        result.erase(AccountAnnouncements::kSilentReloginKey);
    }
    center_.post(AccountAnnouncements::kLogin.raw(), makeUserInfo(std::move(result)));
}

void SystemAccountProcessor::requestFastVisitWithCommunityIdWithDic(const RequestArgument& dic,
                                                                    std::uint64_t generation) {
    // The visitor entry holds the same gate and posts under the login announcement, but copies no
    // credentials and does not touch the silent key.
    const ReloginGate::LoginOnItsWay onItsWay(service_.reloginGate());
    Dict result = orEmpty(service_.requestFastVisitWithCommunityIdWithDic(dic));
    result[AccountAnnouncements::kLoginGenerationKey] = generation;
    center_.post(AccountAnnouncements::kLogin.raw(), makeUserInfo(std::move(result)));
}

// Each expansion defines a method that calls the server method of the same name and posts its
// result, or no user info when there is none.
#define BRIARTON_FORWARD(method, name)                                          \
    void SystemAccountProcessor::method(const RequestArgument& dic) {           \
        const auto result = service_.method(dic);                               \
        center_.post(AccountAnnouncements::name.raw(), result ? makeUserInfo(*result) : nullptr); \
    }

BRIARTON_FORWARD(requestBuildingListWithDic, kBuildingList)
BRIARTON_FORWARD(requestVerifyOwnerWithDic, kVerifyOwner)
BRIARTON_FORWARD(requestVerifyCodeWithDic, kVerifyCode)
BRIARTON_FORWARD(requestForgetPassWordForCodeWithDic, kForgetPasswordForCode)
BRIARTON_FORWARD(requestCallCenterListWithDic, kCallCenterList)
BRIARTON_FORWARD(requestUnReadCountListWithDic, kUnreadCount)
BRIARTON_FORWARD(requestShoppingTokenWithDic, kShoppingToken)

#undef BRIARTON_FORWARD

// The search text goes back with its list, failed or not: replies to a fast typist's searches may
// overtake each other, and the screen keeps only the one that answers its newest search.
void SystemAccountProcessor::requestCommunityListWithDic(const RequestArgument& dic) {
    Dict result = orEmpty(service_.requestCommunityListWithDic(dic));
    addRequestFields(result, dic, {"communityName"});
    center_.post(AccountAnnouncements::kCommunityList.raw(), makeUserInfo(std::move(result)));
}

void SystemAccountProcessor::requestRegisterInfoWithDic(const RequestArgument& dic) {
    const auto result = service_.requestRegisterInfoWithDic(dic);
    Dict posted = Dict::object();
    // The four request fields are posted even when the server gave no reply, so the screen always
    // gets the number it registered.
    addRequestFields(posted, dic, {"registerMobile", "communityID", "checkCode", "userPassword"});
    if (result) {
        // Success is ResultCode "0"; a missing ResultCode reads as "" and takes the failure
        // branch.
        if (result->value("ResultCode", "") == "0") {
            addRequestFields(posted, *result, {"registerResult", "registerDescript", "ResultCode"});
        } else {
            addRequestFields(posted, *result, {"ResultCode", "ResultDesc"});
        }
    }
    center_.post(AccountAnnouncements::kRegisterInfo.raw(), makeUserInfo(std::move(posted)));
}

void SystemAccountProcessor::requestForgetPassWordWithDic(const RequestArgument& dic) {
    auto result = service_.requestForgetPassWordWithDic(dic);
    // A failed reset posts no user info, so the new password travels only with a reply.
    if (result) {
        addRequestFields(*result, dic, {"registerMobile", "newPassword"});
    }
    center_.post(AccountAnnouncements::kForgetPassword.raw(), result ? makeUserInfo(std::move(*result)) : nullptr);
}

void SystemAccountProcessor::requestModifyPassWordWithDic(const RequestArgument& dic, std::uint64_t generation) {
    auto result = service_.requestModifyPassWordWithDic(dic);
    // Only a reply gets the new password and the generation; a failed change posts no user info.
    if (result) {
        addRequestFields(*result, dic, {"newPassword"});
        (*result)[AccountAnnouncements::kLoginGenerationKey] = generation;
    }
    center_.post(AccountAnnouncements::kModifyPassword.raw(), result ? makeUserInfo(std::move(*result)) : nullptr);
}

// The reply is discarded.
void SystemAccountProcessor::requestApnsNotificationWithDicPro(const RequestArgument& dic) {
    service_.requestApnsNotificationWithDic(dic);
}

}  // namespace briarton
