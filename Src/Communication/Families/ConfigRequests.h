#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Communication/ServiceClient.h"

namespace briarton {

// The configuration, start page, yellow page, department and data-dictionary requests.
//
// The four configuration requests and the dictionary refresh answer with isNew ("1" when the server
// holds a newer version than the versionNo sent) and, when the request's condition holds, the
// configuration: versionNo, settingLevel and value (values for the dictionary), the reply text as
// it was received, except for the further modules, whose value is the flattened module text. A
// reply whose isNew is not a text yields isNew "1" and nothing else.
class ConfigRequests {
public:
    // Copies the configuration when isNew is "1".
    std::optional<Dict> requestpageConfigWithDic(const RequestDictionary& dic);
    // Copies the configuration whenever isNew is a text, "0" included.
    std::optional<Dict> requestExpandConfigWithDic(const RequestDictionary& dic);
    // value is the flattened module text (ModuleText).
    std::optional<Dict> requestServiceConfigWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestAdConfigWithDic(const RequestDictionary& dic);
    // No isNew: versionNo, settingLevel and, as value, the first item's smallPicUrl.
    std::optional<Dict> requestStartAdConfigWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestYellowPageListWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestPhoneDialOutWithDic(const RequestDictionary& dic);
    std::optional<Dict> uploadStatisticsInfoWithDic(const RequestDictionary& dic);
    std::optional<Dict> requestDepartmentListWithDic(const RequestDictionary& dic);
    // No silent re-login: "10004" is an ordinary failure here. Copies versionNo and values only.
    std::optional<Dict> requestDictionaryWithDic(const RequestDictionary& dic);

protected:
    explicit ConfigRequests(ServiceClient& client) : client_(client) {}

private:
    using TextCopier = std::function<void(const Dict& data, const std::string& replyText, Dict& result)>;
    // Sends the form like every request; the copier also gets the reply text as it was received.
    std::optional<Dict> postKeepingText(const ActionSpec& action, const RequestDictionary& form, const TextCopier& copy);

    ServiceClient& client_;
};

}  // namespace briarton
