/*
 * Implements the rental requests of RentalRequests, each posted through ServiceClient with an
 * ActionSpec from rentAction and a copier that keeps only the keys callers use. List replies pass
 * on the page counters and a reduced matchList; the detail reply passes on its flat fields and its
 * pictures; the state-changing actions pass on their update or create result.
 */
#include "Communication/Families/RentalRequests.h"

#include <initializer_list>

#include "Communication/ReplyCopy.h"

namespace briarton {

using namespace ReplyCopy;

namespace {

// Any key the reply lacks is simply not set in the result.
void copyAll(const Dict& data, Dict& result, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        copyPresent(data, result, key);
    }
}

ActionSpec rentAction(const char* selector, const char* action) {
    // Every rental action sits under "/ws/rent/": "createRentHouseInfo" becomes
    // "/ws/rent/createRentHouseInfo", and all share the same flags and ReplyTwice logging.
    return ActionSpec{selector, std::string("/ws/rent/") + action, true, true, ReplyLogging::ReplyTwice};
}

}  // namespace

std::optional<Dict> RentalRequests::requestIssueHouseRentalWithDic(const RequestDictionary& dic) {
    static const ActionSpec action = rentAction("requestIssueHouseRentalWithDic:", "createRentHouseInfo");
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        copyPresent(data, result, "createResult");
        // The result flag keeps its own name, while the description becomes ResultDesc.
        copyPresent(data, result, "createDescript", kResultDesc);
    });
}

std::optional<Dict> RentalRequests::requestIssueMyHouseRentalListWithDic(const RequestDictionary& dic) {
    static const ActionSpec action = rentAction("requestIssueMyHouseRentalListWithDic:", "findSelfRentHouseList");
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        // The page counters let callers page through their own listings by number.
        copyAll(data, result, {"pageIndex", "totalPage", "matchTotal"});
        result["objectArray"] = listOf(
            data, "matchList", {"rentInfoId", "houseDetail", "communityId", "communityName", "createTime", "rentResult"});
    });
}

std::optional<Dict> RentalRequests::requestIssueMyHouseRentalDetailWithDic(const RequestDictionary& dic) {
    static const ActionSpec action = rentAction("requestIssueMyHouseRentalDetailWithDic:", "viewDetailOREdit");
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        copyAll(data, result,
                {"rentInfoId",     "communityName",   "houseId",        "layoutRooms",        "layoutHalls",
                 "layoutToilets",  "area",            "rentFee",        "guarantyType",       "guarantyValue",
                 "rentType",       "createTime",      "contactPerson",  "contactPhone",       "floor",
                 "totalFloor",     "faceDirection",   "faceDirectionValue", "decorationType", "decorationValue",
                 "houseType",      "houseValue",      "electricIds",    "electricIdNames",    "remark",
                 "coRentDesc",     "coRentSex",       "traceUserPhone", "traceUserName",      "statusCode",
                 "statusDesc"});
        // The detail's pictures come from picList and are returned under "pics", each reduced to
        // its id and two URLs.
        result["pics"] = listOf(data, "picList", {"id", "smallPicUrl", "bigPicUrl"});
    });
}

std::optional<Dict> RentalRequests::requestUndoMyHouseRentalWithDic(const RequestDictionary& dic) {
    static const ActionSpec action = rentAction("requestUndoMyHouseRentalWithDic:", "personalRentProcess");
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        // Withdrawing a listing also returns its new status code and description, so callers can
        // show the new state without asking again.
        copyUpdateResult(data, result);
        copyAll(data, result, {"statusCode", "statusDesc"});
    });
}

std::optional<Dict> RentalRequests::requestDeleteMyHouseRentalWithDic(const RequestDictionary& dic) {
    static const ActionSpec action = rentAction("requestDeleteMyHouseRentalWithDic:", "deleteRentHouse");
    return client_.post(action, dic, copyUpdateResult);
}

std::optional<Dict> RentalRequests::requestRefreshMyHouseRentalWithDic(const RequestDictionary& dic) {
    static const ActionSpec action = rentAction("requestRefreshMyHouseRentalWithDic:", "rentHouseRefresh");
    return client_.post(action, dic, copyUpdateResult);
}

std::optional<Dict> RentalRequests::requestHouseRentalListWithDic(const RequestDictionary& dic) {
    // The combined listing returns fewer keys per item than the detail reply and carries the same
    // page counters.
    static const ActionSpec action = rentAction("requestHouseRentalListWithDic:", "rentIntegratedQueryList");
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        copyAll(data, result, {"pageIndex", "totalPage", "matchTotal"});
        result["objectArray"] =
            listOf(data, "matchList",
                   {"rentInfoId", "communityName", "layoutType", "area", "rentFree", "guarantyType", "rentType",
                    "smallPicUrl", "createTime", "concatPerson", "concatPhone"});
    });
}

std::optional<Dict> RentalRequests::requestGetRentCommissionSettingDic(const RequestDictionary& dic) {
    static const ActionSpec action = rentAction("requestGetRentCommissionSettingDic:", "getRentCommissionSetting");
    // Only the content key of the commission setting is passed on.
    return client_.post(action, dic, [](const Dict& data, Dict& result) { copyPresent(data, result, "content"); });
}

}  // namespace briarton
