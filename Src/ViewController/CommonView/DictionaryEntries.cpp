#include "ViewController/CommonView/DictionaryEntries.h"

#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemConfigManager.h"
#include "ViewController/Base/StoredReplyText.h"

namespace briarton {

std::optional<Dict> dictionaryEntriesInReplyText(const std::string& text) {
    return listInReplyText(text, "newDataList");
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
