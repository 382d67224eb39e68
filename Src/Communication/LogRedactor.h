#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "Foundation/Dict.h"

namespace briarton {

// Masks secrets before a URL, a form, a reply text or a result dictionary reaches the log: the
// values of the login token, the passwords and the SMS check codes (and of any further keys a
// caller names) become "***". Everything else is logged as it is.
namespace LogRedactor {

inline constexpr const char* kMask = "***";

// Query or form parameters "key=value".
std::string redactQuery(std::string_view text, std::initializer_list<std::string_view> extraKeys = {});
// A reply text: a JSON object or list that ReplyParser::parse takes has its secret members masked
// at any depth (and is written back in compact form); a text nested deeper than that reader allows
// is logged as a note saying so; any other text is masked by pattern.
std::string redactText(std::string_view text, std::initializer_list<std::string_view> extraKeys = {});
std::string redactDict(const Dict& dict, std::initializer_list<std::string_view> extraKeys = {});

}  // namespace LogRedactor

}  // namespace briarton
