#include "Foundation/StringExtra.h"

#include <cstdlib>

#include "Foundation/DateFormatter.h"
#include "Foundation/SystemUtils.h"

namespace briarton {

// The two fixed formats parse with formatters of their own, whose format never changes: no lock, and
// the format is not read again at every call.
std::optional<Date> StringExtra::dateValue(const std::string& text) {
    static const DateFormatter dateTime(DateFormatter::Zone::Local, kDateTimeFormat);
    return dateTime.dateFromString(text);
}

std::optional<Date> StringExtra::dateValueForDate(const std::string& text) {
    static const DateFormatter day(DateFormatter::Zone::Local, kDayFormat);
    return day.dateFromString(text);
}

std::optional<Date> StringExtra::dateValueWithFormatString(const std::string& text, const std::string& format) {
    return SystemUtils::dateFromString(text, format);
}

long long StringExtra::numberValue(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

std::string DateExtra::stringValueWithFormatString(Date date, const std::string& format) {
    return SystemUtils::stringDateByFormatString(format, date);
}

}  // namespace briarton
