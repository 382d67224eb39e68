#pragma once

#include <optional>
#include <string>

#include "Business/BusinessManager/SystemConfigManager.h"
#include "Foundation/Dict.h"

namespace briarton {

// Reading the cached configuration rows of a tab screen (page, expand and ad rows).
struct ConfiguredTabRows {
    // The items of a row: the list at data → matchList of its stored reply; an empty list when
    // there is no row, or its value does not parse or lacks the list.
    static Dict matchListOf(const SystemConfigManager::Record& row);
    // Whether the row's stored reply has a list at data → matchList.
    static bool hasMatchList(const SystemConfigManager::Record& row);
    // The level to send with the next request: the row's, or "03".
    static std::string settingLevelOf(const SystemConfigManager::Record& row);
};

}  // namespace briarton
