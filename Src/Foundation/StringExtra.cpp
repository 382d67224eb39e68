#include "Foundation/StringExtra.h"

#include <cstdlib>

#include "Foundation/SystemUtils.h"

namespace briarton {

std::optional<Date> StringExtra::dateValue(const std::string& text) {
    return SystemUtils::dateFromString(text, kDateTimeFormat);
}

std::optional<Date> StringExtra::dateValueForDate(const std::string& text) {
    return SystemUtils::dateFromString(text, kDayFormat);
}

std::optional<Date> StringExtra::dateValueWithFormatString(const std::string& text, const std::string& format) {
    return SystemUtils::dateFromString(text, format);
}

long long StringExtra::numberValue(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

std::string DateExtra::stringValueWithFormatString(Date date, const std::string& format) {
    return SystemUtils::stringDateByFormatString(format, date);
}

}  // namespace briarton
