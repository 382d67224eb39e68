/*
 * Wraps each completeInfo and systemfeedback request of HouseRequests in one ServiceClient::post
 * call, with a function-local ActionSpec and a copier lambda that shapes the server's data into
 * the result. The helpers in the anonymous namespace build those copiers: operationResult for
 * result/description pairs, fields for flat keys, and communitiesWithHouses and housesWithAccounts
 * for nested community replies. The house-binding request alone picks its ActionSpec at run time,
 * from the "URL" entry of the dictionary, checked against the three binding paths. A request that
 * passes no known path is answered locally by refused.
 */
#include "Communication/Families/HouseRequests.h"

#include <initializer_list>

#include "Communication/ReplyCopy.h"

namespace briarton {

using namespace ReplyCopy;

namespace {

// An operation result and its description, which the result carries as ResultDesc.
ReplyCopier operationResult(const char* resultKey, const char* descriptionKey) {
    // Both keys are captured as plain pointers, so they must outlive the copier; every caller
    // passes string literals, which have static storage.
    return [resultKey, descriptionKey](const Dict& data, Dict& result) {
        copyWhenHasKey(data, result, resultKey);
        copyDescriptionWhenHasKey(data, result, descriptionKey);
    };
}

// Builds a copier that copies each listed key that the reply holds and leaves out any key it
// lacks.
ReplyCopier fields(std::initializer_list<const char*> keys) {
    // The keys are copied into a vector because the array behind an initializer_list lives only
    // until the end of the caller's expression, while the returned lambda is called later, when
    // the reply arrives.
    return [names = std::vector<const char*>(keys)](const Dict& data, Dict& result) {
        for (const char* key : names) {
            copyPresent(data, result, key);
        }
    };
}

// Shared by the registered-house list and by each community's matchList, so both carry the same
// six keys per checked house.
constexpr std::initializer_list<const char*> kCheckedHouseKeys = {"checkId",   "houseId",   "houseDetail",
                                                                  "checkType", "isDefault", "certificateStatus"};

// Each community with its id and name, and its bound houses when it lists any.
Dict communitiesWithHouses(const Dict& data) {
    // A missing or non-array communityList gives an empty array rather than a failure, so callers
    // always get a list under communityList.
    Dict communities = Dict::array();
    const auto list = data.find("communityList");
    if (list == data.end() || !list->is_array()) {
        return communities;
    }
    for (const Dict& community : *list) {
        // Entries that are not objects are dropped without a placeholder, so the output can be
        // shorter than the reply's list.
        if (!community.is_object()) {
            continue;
        }
        Dict item = Dict::object();
        copyPresent(community, item, "communityId");
        copyPresent(community, item, "communityName");
        // A matchList that is absent or null leaves the key out of the item entirely; a present
        // one is reduced to the checked-house keys.
        if (const auto houses = community.find("matchList"); houses != community.end() && !houses->is_null()) {
            item["matchList"] = listOf(community, "matchList", kCheckedHouseKeys);
        }
        communities.push_back(std::move(item));
    }
    return communities;
}

// The houses of every community, one list, each house carrying its community and its accounts.
Dict housesWithAccounts(const Dict& data) {
    // Flattens two levels: with two communities holding two houses and one house, the result is
    // three items, each repeating its community's id and name.
    Dict houses = Dict::array();
    const auto list = data.find("communityList");
    if (list == data.end() || !list->is_array()) {
        return houses;
    }
    for (const Dict& community : *list) {
        // find is only called on an object; for any other entry end() stands in, and the next test
        // skips it.
        const auto dataList = community.is_object() ? community.find("dataList") : community.end();
        // Communities without an array dataList add no items, and so do non-object entries.
        if (!community.is_object() || dataList == community.end() || !dataList->is_array()) {
            continue;
        }
        for (const Dict& house : *dataList) {
            if (!house.is_object()) {
                continue;
            }
            Dict item = Dict::object();
            copyPresent(community, item, "communityId");
            copyPresent(community, item, "communityName");
            copyPresent(house, item, "houseId");
            copyPresent(house, item, "houseName");
            // Only houses with a non-null matchList get objectArray2; the others have no accounts
            // key at all.
            if (const auto accounts = house.find("matchList"); accounts != house.end() && !accounts->is_null()) {
                item["objectArray2"] =
                    listOf(house, "matchList", {"checkId", "userAccount", "checkType", "certificateStatus"});
            }
            houses.push_back(std::move(item));
        }
    }
    return houses;
}

// Answers without contacting the server, in the same ResultCode/ResultDesc shape that failed
// replies use.
std::optional<Dict> refused(const char* description) { return Dict{{"ResultCode", "-1"}, {"ResultDesc", description}}; }

}  // namespace

std::optional<Dict> HouseRequests::requestAlterTelForCodeWithDic(const RequestDictionary& dic) {
    // Function-local statics, built once on the first call; every method here keeps its ActionSpec
    // this way.
    static const ActionSpec action{"requestAlterTelForCodeWithDic:", "/ws/completeInfo/sendCheckCodeEdit", true, false};
    return client_.post(action, dic, operationResult("sendResult", "sendDescript"));
}

std::optional<Dict> HouseRequests::requestAlterTelWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestAlterTelWithDic:", "/ws/completeInfo/changeMobileNo", true, false};
    return client_.post(action, dic, operationResult("updateResult", "updateDescript"));
}

std::optional<Dict> HouseRequests::requestIsPushMessageWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestIsPushMessageWithDic:", "/ws/completeInfo/isPushMessage", true, false};
    // Unlike operationResult, this copies updateDescript under its own name, so the reply carries
    // no ResultDesc taken from it.
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        copyWhenHasKey(data, result, "updateResult");
        copyWhenHasKey(data, result, "updateDescript");
    });
}

std::optional<Dict> HouseRequests::requestPersonalInformationWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestPersonalInformationWithDic:", "/ws/completeInfo/personalInfo"};
    // Only these nine profile keys reach the caller; anything else in the reply is dropped.
    return client_.post(action, dic,
                        fields({"nickName", "mobileNo", "name", "email", "birthday", "sex", "personalMark", "favorite",
                                "emSmallPicUrl"}));
}

std::optional<Dict> HouseRequests::requestModifyPersonalInformationWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestModifyPersonalInformationWithDic:", "/ws/completeInfo/savePersonalInfo"};
    return client_.post(action, dic, operationResult("updateResult", "updateDescript"));
}

std::optional<Dict> HouseRequests::requestRegisterHouseListWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestRegisterHouseListWithDic:", "/ws/completeInfo/findAreadlyCheckedHouseList"};
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        // The list goes under objectArray even when matchList is missing, so the key is always
        // set.
        result["objectArray"] = listOf(data, "matchList", kCheckedHouseKeys);
    });
}

std::optional<Dict> HouseRequests::requestUserAuthentificationListWithDic(const RequestDictionary&) {
    static const ActionSpec action{"requestUserAuthentificationListWithDic:", "/ws/completeInfo/findHouseCheckedList"};
    // std::nullopt is posted in place of the dictionary, so the argument is ignored.
    return client_.post(action, std::nullopt,
                        [](const Dict& data, Dict& result) { result["communityList"] = communitiesWithHouses(data); });
}

std::optional<Dict> HouseRequests::requestUserCheckedTypeListListWithDic(const RequestDictionary&) {
    static const ActionSpec action{"requestUserCheckedTypeListListWithDic:", "/ws/completeInfo/userCheckedTypeList"};
    return client_.post(action, std::nullopt, [](const Dict& data, Dict& result) {
        result["objectArray"] = listOf(data, "matchList", {"code", "value", "seqNo"});
    });
}

std::optional<Dict> HouseRequests::requestuserCheckedHouseWithDic(const RequestDictionary& dic) {
    static const ActionSpec automatic{"requestuserCheckedHouseWithDic:", kBindAutomatically};
    static const ActionSpec review{"requestuserCheckedHouseWithDic:", kBindByStaffReview};
    static const ActionSpec invitation{"requestuserCheckedHouseWithDic:", kBindByInvitation};
    // A missing or non-object dictionary becomes an empty form, which has no "URL" and is
    // therefore refused below.
    const Dict form = dic && dic->is_object() ? *dic : Dict::object();
    const auto path = form.find("URL");
    const ActionSpec* action = nullptr;
    // The path must equal one of the three binding paths exactly; as the paths differ, at most one
    // matches, and its own ActionSpec is used.
    for (const ActionSpec* known : {&automatic, &review, &invitation}) {
        if (path != form.end() && *path == known->path) {
            action = known;
        }
    }
    if (!action) {
        // The path of a token-bearing request never comes from elsewhere than this list.
        return refused(ServiceClient::kNotJson);
    }
    // "URL" only chooses the action and is stripped before the form is sent.
    Dict sent = form;
    sent.erase("URL");
    return client_.post(*action, sent, operationResult("createResult", "createDescript"));
}

std::optional<Dict> HouseRequests::requestDeleteRegisterHouseWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestDeleteRegisterHouseWithDic:", "/ws/completeInfo/deleteAreadlyCheckedHouse"};
    return client_.post(action, dic, operationResult("deleteResult", "deleteDescript"));
}

std::optional<Dict> HouseRequests::requestCertificateUserCheckHouseWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestCertificateUserCheckHouseWithDic:",
                                   "/ws/completeInfo/certificateUserCheckHouse"};
    return client_.post(action, dic, operationResult("updateResult", "updateDescript"));
}

std::optional<Dict> HouseRequests::requestRelevanceMyHouseListWithDic(const RequestDictionary&) {
    static const ActionSpec action{"requestRelevanceMyHouseListWithDic:", "/ws/completeInfo/findUserAccountList"};
    // As with the authentication list, no form is sent; the copier turns the per-community reply
    // into one flat house list.
    return client_.post(action, std::nullopt,
                        [](const Dict& data, Dict& result) { result["objectArray"] = housesWithAccounts(data); });
}

std::optional<Dict> HouseRequests::requestAddRelevanceMyHouseWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestAddRelevanceMyHouseWithDic:", "/ws/completeInfo/addUserAccount"};
    return client_.post(action, dic, operationResult("createResult", "createDescript"));
}

std::optional<Dict> HouseRequests::requestDeleteRelevanceMyHouseWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestDeleteRelevanceMyHouseWithDic:", "/ws/completeInfo/deleteUserAccount"};
    return client_.post(action, dic, operationResult("deleteResult", "deleteDescript"));
}

std::optional<Dict> HouseRequests::requestRelevanceMyHouseDetailWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestRelevanceMyHouseDetailWithDic:",
                                   "/ws/completeInfo/viewCertificateUserCheckHouse"};
    // The detail reply is flat, so only these five keys are copied, with houseID spelled as the
    // server sends it.
    return client_.post(action, dic, fields({"userAccount", "houseID", "houseName", "checkType", "applyDesc"}));
}

std::optional<Dict> HouseRequests::requestMyCommunityListWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestMyCommunityListWithDic:", "/ws/completeInfo/attendCommunityList"};
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        // Each followed community is reduced to its id, name and the two picture URLs.
        result["objectArray"] = listOf(data, "matchList", {"id", "name", "smallPicUrl", "bigPicUrl"});
    });
}

std::optional<Dict> HouseRequests::requestChangeMyCommunityWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestChangeMyCommunityWithDic:", "/ws/completeInfo/updateCurrentCommunity"};
    return client_.post(action, dic, operationResult("updateResult", "updateDescript"));
}

std::optional<Dict> HouseRequests::requestaddMyCommunityWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestaddMyCommunityWithDic:", "/ws/completeInfo/addAttendCommunity"};
    return client_.post(action, dic, operationResult("attendResult", "attendDescript"));
}

std::optional<Dict> HouseRequests::requestDeleteMyCommunityWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestDeleteMyCommunityWithDic:", "/ws/completeInfo/delAttendCommunity"};
    return client_.post(action, dic, operationResult("delResult", "delDescript"));
}

std::optional<Dict> HouseRequests::requestSuggestionWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestSuggestionWithDic:", "/ws/systemfeedback/createSystemFeedbackInfo"};
    // Feedback goes to the systemfeedback module but shares the create result/description pair
    // with the house-account additions.
    return client_.post(action, dic, operationResult("createResult", "createDescript"));
}

}  // namespace briarton
