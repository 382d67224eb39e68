/*
 * Builds each report and complaint request and turns its reply into the result dictionary that
 * client_.post hands back, through a copier run on the reply's data. The helpers read the request
 * with a null member counting as absent, and build forms of named keys only, so nothing else the
 * caller passed is sent. Submitting a complaint and reading a complaint's detail each choose one
 * of two endpoints from a request value. Both detail reads put the requested flowInstanceId into
 * the result in place of any the reply carries.
 */
#include "Communication/Families/ReportRequests.h"

#include <initializer_list>

#include "Communication/ReplyCopy.h"

namespace briarton {

using namespace ReplyCopy;

namespace {

// The member of the request dictionary, when it has it.
const Dict* requestValue(const RequestDictionary& dic, const char* key) {
    // A missing request, or one that is not an object, yields null, so every helper treats it as
    // having no members.
    if (!dic || !dic->is_object()) {
        return nullptr;
    }
    const auto it = dic->find(key);
    // A null member counts as absent, so formOf never copies a null into a form.
    return it == dic->end() || it->is_null() ? nullptr : &*it;
}

// True only for a string equal to value: a number 100000 does not match "100000", and the request
// then takes the other endpoint.
bool requestHas(const RequestDictionary& dic, const char* key, const char* value) {
    const Dict* member = requestValue(dic, key);
    return member && member->is_string() && member->get<std::string>() == value;
}

// A form of only the named keys of the request, each when present.
Dict formOf(const RequestDictionary& dic, std::initializer_list<const char*> keys) {
    // Starts as an empty object, so a request with none of the keys still yields a form with no
    // fields rather than null.
    Dict form = Dict::object();
    for (const char* key : keys) {
        if (const Dict* value = requestValue(dic, key)) {
            form[key] = *value;
        }
    }
    return form;
}

// A page of reports or complaints: its marks under the names the list managers read, and its items.
void copyPage(const Dict& data, Dict& result, std::initializer_list<const char*> itemKeys) {
    // The list managers read the paging marks under their own names: the reply's refreshTime
    // becomes TimestampRefresh and moreTime becomes TimestampMore.
    copyPresent(data, result, "refreshTime", "TimestampRefresh");
    copyPresent(data, result, "moreTime", "TimestampMore");
    result["ObjectArray"] = listOf(data, "matchList", itemKeys);
}

void copyCreate(const Dict& data, Dict& result) {
    copyPresent(data, result, "createResult");
    // createDescript is renamed to kResultDesc; createResult keeps its name.
    copyPresent(data, result, "createDescript", kResultDesc);
}

// The detail's flowInstanceId is the one asked for, whatever the reply says.
void copyRequestedFlow(const RequestDictionary& dic, Dict& result) {
    // When the request lacks flowInstanceId, this adds nothing, and the detail copiers do not copy
    // one from the reply.
    if (const Dict* flow = requestValue(dic, "flowInstanceId")) {
        result["flowInstanceId"] = *flow;
    }
}

void copyFields(const Dict& data, Dict& result, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        copyPresent(data, result, key);
    }
}

// The pictures, only when the reply lists them (a null list counts as none).
void copyPictures(const Dict& data, Dict& result, std::initializer_list<const char*> keys) {
    // Without a picList, or with a null one, the result has no "pics" member at all, not an empty
    // list.
    if (const auto pictures = data.find("picList"); pictures != data.end() && !pictures->is_null()) {
        result["pics"] = listOf(data, "picList", keys);
    }
}

}  // namespace

std::optional<Dict> ReportRequests::requestPubulicAddressWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestPubulicAddressWithDic:", "/ws/appMatter/publicAdressList", true, false};
    // This copier also receives the raw reply text and stores that whole text, unparsed, as the
    // result.
    return client_.post(action, dic,
                        [](const Dict&, const std::string& replyText, Dict& result) { result["values"] = replyText; });
}

std::optional<Dict> ReportRequests::requestComplainListWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestComplainListWithDic:", "/ws/complain/getCustomerSelfComplainList"};
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        copyPage(
            data, result,
            {"flowInstanceId", "complainDetail", "createTime", "complainType", "selfStatusCode", "selfStatusDesc"});
    });
}

std::optional<Dict> ReportRequests::requestSubmitComplainInfoWithDic(const RequestDictionary& dic) {
    static const ActionSpec employee{"requestSubmitComplainInfoWithDic:", "/ws/complain/createCustomerCoplainEmployee",
                                     true, true, ReplyLogging::ReplyTwice};
    static const ActionSpec matter{"requestSubmitComplainInfoWithDic:", "/ws/matter/createPublicCustomerMatter", true,
                                   true, ReplyLogging::ReplyTwice};
    // Only these keys are sent, with their spellings kept as the server expects them
    // (complianEmployId included).
    const Dict form = formOf(dic, {"matterType", "eventDetail", "contactPhone", "complainDetail", "complainDepartId",
                                   "complianEmployId", "areaId", "buildingId", "unitId", "fileIds"});
    // The module is chosen from the filtered form; complainDepartId is among its keys, so the
    // choice matches what the caller asked for.
    return client_.post(requestHas(form, "complainDepartId", kEmployeeComplaintType) ? employee : matter, form,
                        copyCreate);
}

std::optional<Dict> ReportRequests::requestComplainDetailWithDic(const RequestDictionary& dic) {
    static const ActionSpec complaint{"requestComplainDetailWithDic:", "/ws/complain/viewSelfComplainDetail", true,
                                      true, ReplyLogging::ReplyTwice};
    static const ActionSpec matter{"requestComplainDetailWithDic:", "/ws/matter/viewSelfMatterDetail", true, true,
                                   ReplyLogging::ReplyTwice};
    // Only flowInstanceId is sent. dic is captured by reference, so the copier relies on post
    // running it before this call returns.
    return client_.post(
        requestHas(dic, "complainType", kComplaintModuleType) ? complaint : matter, formOf(dic, {"flowInstanceId"}),
        [&dic](const Dict& data, Dict& result) {
            copyRequestedFlow(dic, result);
            copyFields(data, result,
                       {"locationType", "matterTypeDesc", "billsNo", "eventDetail", "complainDetail", "tips",
                        "contactPhone", "dutyOffcer", "applyTime", "selfStatusCode", "selfStatusDesc", "appraiseTime",
                        "appraiseResultDesc", "appriaseDetail", "applyAddr"});
            copyPictures(data, result, {"smallPicUrl", "bigPicUrl"});
            // The employee's fields land at the top level of the result, and only when
            // employeeInfo is an object.
            if (const auto employee = data.find("employeeInfo"); employee != data.end() && employee->is_object()) {
                copyFields(*employee, result, {"complianEmployeeName", "employeeNo", "emPicUrl"});
            }
        });
}

std::optional<Dict> ReportRequests::requestSubmitReportInfoWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestSubmitReportInfoWithDic:", "/ws/matter/createCustomerMatter", true, true,
                                   ReplyLogging::ReplyOnly};
    // The report form keeps only these keys; the house is named by houseId, unlike a complaint's
    // area, building and unit.
    const Dict form = formOf(
        dic, {"expireSolveStart", "expireSolveEnd", "eventDetail", "contactPhone", "houseId", "matterType", "fileIds"});
    return client_.post(action, form, copyCreate);
}

std::optional<Dict> ReportRequests::requestSubmitAppraiseWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestSubmitAppraiseWithDic:", "/ws/matter/createMatterOpinion", true, true,
                                   ReplyLogging::ReplyTwice};
    // Unlike the two submits, the appraisal sends the request whole, with no key filtering.
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        copyCreate(data, result);
        copyFields(data, result, {"statusCode", "statusDesc"});
    });
}

std::optional<Dict> ReportRequests::requestReportListWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestReportListWithDic:", "/ws/matter/getCustomerSelfMatterList"};
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        copyPage(data, result, {"flowInstanceId", "eventDetail", "createTime", "selfStatusCode", "selfStatusDesc"});
    });
}

std::optional<Dict> ReportRequests::requestStatusPathWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestStatusPathWithDic:", "/ws/matter/viewFlowDetail"};
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        // The status path carries no paging marks: its flow nodes come as one list under
        // ObjectArray.
        result["ObjectArray"] = listOf(data, "flowNodeList",
                                       {"complainPerson", "contactPhone", "shortPhone", "updateTime", "nodeCodeDesc"});
    });
}

std::optional<Dict> ReportRequests::requestReportDetailWithDic(const RequestDictionary& dic) {
    // Uses the same endpoint as a matter-module complaint detail, but copies its own field list
    // and adds no employee.
    static const ActionSpec action{"requestReportDetailWithDic:", "/ws/matter/viewSelfMatterDetail", true, true,
                                   ReplyLogging::ReplyTwice};
    return client_.post(action, dic, [&dic](const Dict& data, Dict& result) {
        copyRequestedFlow(dic, result);
        copyFields(data, result,
                   {"billsNo", "locationType", "matterTypeDesc", "expireTime", "eventDetail", "applyName", "applyAddr",
                    "contactPhone", "applyTime", "selfStatusCode", "selfStatusDesc", "tips"});
        copyPictures(data, result, {"bigPicUrl", "smallPicUrl"});
    });
}

}  // namespace briarton
