#pragma once

#include <optional>
#include <string>

#include "Foundation/Date.h"

namespace briarton {

// Reading reply texts as values, the way the managers store reply dates.
namespace StringExtra {

// The text read as "yyyy-MM-dd HH:mm:ss" in local time.
std::optional<Date> dateValue(const std::string& text);
// The text read as "yyyy-MM-dd".
std::optional<Date> dateValueForDate(const std::string& text);
std::optional<Date> dateValueWithFormatString(const std::string& text, const std::string& format);
// The leading integer of the text, 0 when there is none.
long long numberValue(const std::string& text);
// The value of one hexadecimal digit, either case.
inline std::optional<int> hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

}  // namespace StringExtra

namespace DateExtra {
// The date formatted in UTC.
std::string stringValueWithFormatString(Date date, const std::string& format);
}  // namespace DateExtra

}  // namespace briarton
