/*
 * Sends the account-side requests of the community, building, house and register modules through
 * the shared ServiceClient and shapes each reply into the flat result the screens read. Each
 * method pairs a fixed ActionSpec, built once as a function-local static, with a lambda that
 * client_.post hands the reply's data and the result to fill. Most lambdas only copy named fields
 * or lists. The login and the visitor's entry instead take their fields out of the data through
 * takeLoginFields. They then pass the filled result to refuseLoginWithoutToken, which must run
 * last because it inspects what was taken.
 */
#include "Communication/Families/AccountRequests.h"

#include "Communication/ReplyCopy.h"

namespace briarton {

using namespace ReplyCopy;

namespace {

// The login fields shared by the login and the visitor's entry, in the order of the reply table,
// moved out of the reply's data.
void takeLoginFields(Dict& data, Dict& result, bool withDoors) {
    takePresent(data, result, "loginResult");
    takePresent(data, result, "loginDescript", kResultDesc);
    takePresent(data, result, "token");
    // The user and community blocks are optional: a reply without registerUserInfo or
    // currCommunityInfo leaves those fields out, and each listed key goes through takePresent one
    // by one, in this order.
    if (const auto user = data.find("registerUserInfo"); user != data.end()) {
        for (const char* key : {"username", "nickname", "sex", "birthday", "personalMark", "favorite",
                                "lastLoginTime", "canPush"}) {
            takePresent(*user, result, key);
        }
    }
    if (const auto community = data.find("currCommunityInfo"); community != data.end()) {
        for (const char* key : {"communityName", "communityId", "checkType", "checkTypeDesc"}) {
            takePresent(*community, result, key);
        }
    }
    // The visitor's entry passes false, so its result never carries accessTermEnd or accessArray,
    // even when the reply holds door data.
    if (!withDoors) {
        return;
    }
    // The door block is read only when it is an object; accessArray is then always written, from
    // accessList via takeListOf, keeping accessName and deviceId of each door.
    if (const auto access = data.find("accessControlInfo"); access != data.end() && access->is_object()) {
        takePresent(*access, result, "accessTermEnd");
        result["accessArray"] = takeListOf(*access, "accessList", {"accessName", "deviceId"});
    }
}

// A login the server calls a success must bring the session's token: without one (or with one that
// is not text) every later request would go out unauthenticated. Such a reply is a malformed one.
void refuseLoginWithoutToken(Dict& result) {
    const auto loginResult = result.find("loginResult");
    // Only the text "0" counts as success. A missing loginResult, any other text, or the number 0
    // (a JSON number never equals the string "0") leaves the result untouched.
    if (loginResult == result.end() || *loginResult != "0") {
        return;
    }
    const auto token = result.find("token");
    // The token must be a non-empty string; a number, null or "" all fall through to the refusal
    // below.
    if (token != result.end() && token->is_string() && !token->get_ref<const std::string&>().empty()) {
        return;
    }
    // The whole result is replaced, not patched, so no user, community or door field survives. For
    // example {loginResult "0", token ""} becomes {ResultCode "-1"} with kResultDesc set to
    // ServiceClient::kNotJson.
    result = Dict::object();
    result["ResultCode"] = "-1";
    result[kResultDesc] = ServiceClient::kNotJson;
}

}  // namespace

std::optional<Dict> AccountRequests::requestCommunityListWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestCommunityListWithDic:", "/ws/community/find", false, false};
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        // cityList is always written: an empty array when dataList is missing or not an array, and
        // cities that are not objects are skipped.
        Dict cities = Dict::array();
        if (const auto list = data.find("dataList"); list != data.end() && list->is_array()) {
            for (const Dict& city : *list) {
                if (!city.is_object()) {
                    continue;
                }
                Dict item = Dict::object();
                for (const char* key : {"cityId", "cityName", "matchTotal"}) {
                    copyPresent(city, item, key);
                }
                // sunArray is added whenever the city has a matchList key at all, whatever its
                // value; listOf decides what such a value yields.
                if (city.contains("matchList")) {
                    item["sunArray"] = listOf(city, "matchList", {"id", "name", "cityArea", "cityAreaName"});
                }
                cities.push_back(std::move(item));
            }
        }
        result["cityList"] = std::move(cities);
    });
}

std::optional<Dict> AccountRequests::requestBuildingListWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestBuildingListWithDic:", "/ws/building/find", true, true};
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        // The building and house lists pass ItemNulls::Keep, unlike the call-center list further
        // down.
        result["ObjectArray"] = listOf(data, "matchList", {"id", "name", "departName"}, ItemNulls::Keep);
    });
}

std::optional<Dict> AccountRequests::requestHouseListWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestHouseListWithDic:", "/ws/house/find", true, true};
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        result["ObjectArray"] = listOf(data, "matchList", {"id", "propertyName", "unitName"}, ItemNulls::Keep);
    });
}

std::optional<Dict> AccountRequests::requestVerifyOwnerWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestVerifyOwnerWithDic:", "/ws/register/checkOwner", false, false};
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        // The owner check copies the token with the other fields through copyWhenHasKey; no token
        // check is applied here, unlike the login.
        for (const char* key : {"checkResult", "checkDescript", "customerId", "customerName", "token"}) {
            copyWhenHasKey(data, result, key);
        }
    });
}

std::optional<Dict> AccountRequests::requestVerifyCodeWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestVerifyCodeWithDic:", "/ws/register/sendCheckCode", false, false};
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        copyWhenHasKey(data, result, "sendResult");
        copyWhenHasKey(data, result, "sendDescript");
    });
}

std::optional<Dict> AccountRequests::requestRegisterInfoWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestRegisterInfoWithDic:", "/ws/register/registerUser", false, false};
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        copyWhenHasKey(data, result, "registerResult");
        copyWhenHasKey(data, result, "registerDescript");
    });
}

std::optional<Dict> AccountRequests::requestLoginWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestLoginWithDic:", "/ws/register/checkLogin", false, false};
    // The data is taken non-const because takeLoginFields moves fields out of it instead of
    // copying them.
    return client_.post(action, dic, [](Dict& data, Dict& result) {
        takeLoginFields(data, result, true);
        // Must follow takeLoginFields, since it reads loginResult and token from the result, not
        // from the data.
        refuseLoginWithoutToken(result);
    });
}

std::optional<Dict> AccountRequests::requestFastVisitWithCommunityIdWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestFastVisitWithCommunityIdWithDic:", "/ws/register/fastVisit", false, false};
    return client_.post(action, dic, [](Dict& data, Dict& result) {
        if (const auto user = data.find("registerUserInfo"); user != data.end()) {
            // The visitor's account is written under mobileNo. The shared login fields never take
            // userAccount, so this is its only way into the result.
            takePresent(*user, result, "userAccount", "mobileNo");
        }
        takeLoginFields(data, result, false);
        refuseLoginWithoutToken(result);
    });
}

std::optional<Dict> AccountRequests::requestApnsNotificationWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestApnsNotificationWithDic:", "/ws/register/updatePushInfo", true, false};
    // The lambda copies no reply field.
    return client_.post(action, dic, [](const Dict&, Dict&) {});
}

std::optional<Dict> AccountRequests::requestForgetPassWordForCodeWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestForgetPassWordForCodeWithDic:", "/ws/register/sendCheckCodeForget", false,
                                   false};
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        copyWhenHasKey(data, result, "sendResult");
        // The description goes through copyDescriptionWhenHasKey here and in the
        // forgotten-password update, while the password change below uses plain copyWhenHasKey.
        copyDescriptionWhenHasKey(data, result, "sendDescript");
    });
}

std::optional<Dict> AccountRequests::requestForgetPassWordWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestForgetPassWordWithDic:", "/ws/register/updatePasswordForget", false, false};
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        copyWhenHasKey(data, result, "updateResult");
        copyDescriptionWhenHasKey(data, result, "updateDescript");
    });
}

std::optional<Dict> AccountRequests::requestModifyPassWordWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestModifyPassWordWithDic:", "/ws/register/changePassword", true, true};
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        copyWhenHasKey(data, result, "updateResult");
        copyWhenHasKey(data, result, "updateDescript");
    });
}

std::optional<Dict> AccountRequests::requestCallCenterListWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestCallCenterListWithDic:", "/ws/register/getServicePhone", true, true};
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        // Called without ItemNulls::Keep, unlike the building and house lists.
        result["objectArray"] = listOf(data, "matchList", {"phoneName", "phoneNo", "phoneDesc"});
    });
}

std::optional<Dict> AccountRequests::requestUnReadCountListWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestUnReadCountListWithDic:", "/ws/register/noDealInfoList", true, true};
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        copyPresent(data, result, "dealCount");
        copyPresent(data, result, "noDealFlag");
        // objectArray is always written from childDealInfo, while dealCount and noDealFlag appear
        // only through copyPresent.
        result["objectArray"] = listOf(data, "childDealInfo", {"childDealCode", "childDealCount"});
    });
}

}  // namespace briarton
