/*
 * Reads the stored configuration rows. Both list queries go through one helper that parses a row's
 * stored reply value. The setting level falls back to the manager's default when the row has none
 * or has an empty one.
 */
#include "ViewController/Home/ConfiguredTabRows.h"

#include "ViewController/Base/StoredReplyText.h"

namespace briarton {

namespace {

std::optional<Dict> storedList(const SystemConfigManager::Record& row) {
    if (!row || !row->value()) {
        return std::nullopt;
    }
    return listInReplyText(*row->value(), "matchList");
}

}  // namespace

Dict ConfiguredTabRows::matchListOf(const SystemConfigManager::Record& row) {
    return storedList(row).value_or(Dict::array());
}

bool ConfiguredTabRows::hasMatchList(const SystemConfigManager::Record& row) { return storedList(row).has_value(); }

std::string ConfiguredTabRows::settingLevelOf(const SystemConfigManager::Record& row) {
    if (row && row->settingLevel() && !row->settingLevel()->empty()) {
        return *row->settingLevel();
    }
    return SystemConfigManager::kDefaultSettingLevel;
}

}  // namespace briarton
