/*
 * Reads dictionary entries from reply text, given directly or looked up in the stored system
 * configuration with the dictionary type as key.
 */
#include "ViewController/CommonView/DictionaryEntries.h"

#include "Business/BusinessManager.h"
#include "Business/BusinessManager/SystemConfigManager.h"
#include "ViewController/Base/ReplyDesk.h"
#include "ViewController/Base/StoredReplyText.h"

namespace briarton {

std::optional<Dict> dictionaryEntriesInReplyText(const std::string& text) {
    return listInReplyText(text, "newDataList");
}

std::optional<Dict> storedDictionaryEntries(const std::optional<std::string>& type) {
    BusinessManager* managers = businessManager();
    // No type, no business manager, no stored row or a row without a value each give nullopt, just
    // as malformed text does.
    if (!type || !managers) {
        return std::nullopt;
    }
    const auto row = managers->systemConfigManager().systemConfigWithKey(*type);
    if (!row || !row->value()) {
        return std::nullopt;
    }
    return dictionaryEntriesInReplyText(*row->value());
}

}  // namespace briarton
