/*
 * Sends the configuration, start-page, yellow-page, department and dictionary requests and shapes
 * their replies. Versioned replies go through copyVersioned, which always sets isNew and adds the
 * configuration only when the chosen Copy condition holds. The page, expand, advert and dictionary
 * requests use postKeepingText, which builds and sends the form itself so the copier can store the
 * reply body exactly as received. The other requests go through client_.post and copy fields from
 * the parsed data.
 */
#include "Communication/Families/ConfigRequests.h"

#include "Communication/FormRequest.h"
#include "Communication/ModuleText.h"
#include "Communication/ReplyCopy.h"

namespace briarton {

using namespace ReplyCopy;

namespace {

// WhenNew copies the configuration only for isNew "1"; WhenText copies it for any text isNew, "0"
// included.
enum class Copy { WhenNew, WhenText };

// The versioned reply: isNew, then (when the condition holds) versionNo, settingLevel when asked,
// and the configuration under valueKey.
void copyVersioned(const Dict& data, Dict& result, Copy condition, bool withLevel, const char* valueKey,
                   const std::string& value) {
    const auto isNew = data.find("isNew");
    // A missing or non-text isNew, such as the number 1, yields isNew "1" and no further field.
    if (isNew == data.end() || !isNew->is_string()) {
        result["isNew"] = "1";
        return;
    }
    result["isNew"] = *isNew;
    // isNew "0" with WhenNew stops here, leaving {isNew "0"}. With WhenText it goes on to
    // versionNo, settingLevel and the value.
    if (condition == Copy::WhenNew && *isNew != "1") {
        return;
    }
    copyPresent(data, result, "versionNo");
    if (withLevel) {
        copyPresent(data, result, "settingLevel");
    }
    // The value is written whenever the condition holds, even when versionNo is absent from the
    // reply.
    result[valueKey] = value;
}

// Adapts copyVersioned to the TextCopier shape, always with settingLevel and under "value".
std::function<void(const Dict&, const std::string&, Dict&)> versionedText(Copy condition) {
    return [condition](const Dict& data, const std::string& text, Dict& result) {
        copyVersioned(data, result, condition, true, "value", text);
    };
}

}  // namespace

std::optional<Dict> ConfigRequests::postKeepingText(const ActionSpec& action, const RequestDictionary& form,
                                                    const TextCopier& copy) {
    // Built here rather than through client_.post so that the raw response stays reachable for the
    // copier; FormRequest encodes the form and supplies its content type.
    HttpRequest request = client_.makeRequest(action);
    FormRequest body;
    body.addPostValueWithDictionary(form);
    request.headers.emplace_back("Content-Type", FormRequest::kContentType);
    request.body = body.body();
    const HttpResponse response = client_.sendLogged(action, request);
    // readReply handles the parsed reply; the copier gets response.body as the server sent it, not
    // a re-serialized parse, so the stored value keeps the server's exact text.
    return client_.readReply(action, response,
                             [&](const Dict& data, Dict& result) { copy(data, response.body, result); });
}

std::optional<Dict> ConfigRequests::requestpageConfigWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestpageConfigWithDic:", "/ws/appconfig/findFirstPageModuleList"};
    return postKeepingText(action, dic, versionedText(Copy::WhenNew));
}

std::optional<Dict> ConfigRequests::requestExpandConfigWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestExpandConfigWithDic:", "/ws/appconfig/belowPositionModuleList"};
    return postKeepingText(action, dic, versionedText(Copy::WhenText));
}

std::optional<Dict> ConfigRequests::requestServiceConfigWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestServiceConfigWithDic:", "/ws/appconfig/findMoreModuleList"};
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        // Here the value is the module text computed from the parsed data, so this request needs
        // no raw body.
        copyVersioned(data, result, Copy::WhenNew, true, "value", ModuleText::write(data));
    });
}

std::optional<Dict> ConfigRequests::requestAdConfigWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestAdConfigWithDic:", "/ws/appconfig/findAdvertList"};
    return postKeepingText(action, dic, versionedText(Copy::WhenNew));
}

std::optional<Dict> ConfigRequests::requestStartAdConfigWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestStartAdConfigWithDic:", "/ws/appconfig/findStartPageModuleList"};
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        copyPresent(data, result, "versionNo");
        copyPresent(data, result, "settingLevel");
        const auto items = data.find("matchList");
        // Only the first item counts. A missing, non-array or empty matchList leaves value out,
        // while versionNo and settingLevel are still copied.
        if (items != data.end() && items->is_array() && !items->empty()) {
            copyPresent(items->front(), result, "smallPicUrl", "value");
        }
    });
}

std::optional<Dict> ConfigRequests::requestYellowPageListWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestYellowPageListWithDic:", "/ws/appconfig/findSelfYelloPageList"};
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        copyPresent(data, result, "pageIndex");
        copyPresent(data, result, "totalPage");
        copyPresent(data, result, "matchTotal");
        result["ObjectArray"] = listOf(data, "matchList",
                                       {"yellowPageId", "dialCount", "commerceName", "addr", "contactPhone",
                                        "distance", "descript"});
    });
}

std::optional<Dict> ConfigRequests::requestPhoneDialOutWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestPhoneDialOutWithDic:", "/ws/appconfig/phoneDialOut"};
    // The lambda copies no reply field; the same holds for the statistics upload below.
    return client_.post(action, dic, [](const Dict&, Dict&) {});
}

std::optional<Dict> ConfigRequests::uploadStatisticsInfoWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"uploadStatisticsInfoWithDic:", "/ws/appconfig/appModuleHitNums"};
    return client_.post(action, dic, [](const Dict&, Dict&) {});
}

std::optional<Dict> ConfigRequests::requestDepartmentListWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestDepartmentListWithDic:", "/ws/complain/findEmployyerList"};
    return client_.post(action, dic, [](const Dict& data, Dict& result) {
        Dict departments = Dict::array();
        if (const auto list = data.find("dataList"); list != data.end() && list->is_array()) {
            for (const Dict& department : *list) {
                if (!department.is_object()) {
                    continue;
                }
                Dict item = Dict::object();
                copyPresent(department, item, "departId");
                copyPresent(department, item, "departName");
                // objectArray2 is added only for a present, non-null employeeList; departments
                // that are not objects are skipped.
                if (const auto staff = department.find("employeeList"); staff != department.end() && !staff->is_null()) {
                    item["objectArray2"] =
                        listOf(department, "employeeList", {"employeeId", "serialNo", "name", "emSmallPicUrl", "emBigPicUrl"});
                }
                departments.push_back(std::move(item));
            }
        }
        // objectArray is always written, as an empty array when dataList is missing or not an
        // array.
        result["objectArray"] = std::move(departments);
    });
}

std::optional<Dict> ConfigRequests::requestDictionaryWithDic(const RequestDictionary& dic) {
    static const ActionSpec action{"requestDictionaryWithDic:", "/ws/dictionary/refresh", true, false};
    return postKeepingText(action, dic, [](const Dict& data, const std::string& text, Dict& result) {
        // The dictionary skips settingLevel and stores the raw text under "values".
        copyVersioned(data, result, Copy::WhenNew, false, "values", text);
    });
}

}  // namespace briarton
