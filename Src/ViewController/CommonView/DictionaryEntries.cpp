#include "ViewController/CommonView/DictionaryEntries.h"

#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemConfigManager.h"

namespace briarton {

std::optional<Dict> dictionaryEntriesInReplyText(const std::string& text) {
    const Dict reply = Dict::parse(text, nullptr, false);
    if (!reply.is_object()) {
        return std::nullopt;
    }
    const auto data = reply.find("data");
    if (data == reply.end() || !data->is_object()) {
        return std::nullopt;
    }
    const auto list = data->find("newDataList");
    if (list == data->end() || !list->is_array()) {
        return std::nullopt;
    }
    return *list;
}

std::optional<Dict> storedDictionaryEntries(const std::optional<std::string>& type) {
    if (!type || !BusinessManager::hasSharedManager()) {
        return std::nullopt;
    }
    const auto row = BusinessManager::sharedManager().systemConfigManager().systemConfigWithKey(*type);
    if (!row || !row->value()) {
        return std::nullopt;
    }
    return dictionaryEntriesInReplyText(*row->value());
}

}  // namespace briarton
