#pragma once

#include <optional>
#include <string>

#include "Foundation/Dict.h"

namespace briarton {

// The first-level entries in the stored text of a dictionary reply: the list at data → newDataList.
// None when the text is not JSON, or data is not an object, or newDataList is not a list: a
// malformed reply reads as a missing one.
std::optional<Dict> dictionaryEntriesInReplyText(const std::string& text);

// The entries of the dictionary of that type as last stored for the current account and
// community; none when nothing usable is stored.
std::optional<Dict> storedDictionaryEntries(const std::optional<std::string>& type);

}  // namespace briarton
