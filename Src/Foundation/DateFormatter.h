#pragma once

#include <optional>
#include <string>

#include "Foundation/Date.h"

namespace briarton {

// Formats and parses dates with the pattern letters the system uses: yyyy yy MM M dd d HH H hh h
// mm m ss s SSS a, 'quoted text' and other characters as they stand. Not thread-safe: the shared
// formatters are used under their own locks (SystemUtils).
class DateFormatter {
public:
    enum class Zone { Local, Utc };

    explicit DateFormatter(Zone zone, std::string format = "HH:mm") : zone_(zone), format_(std::move(format)) {}

    void setDateFormat(std::string format) { format_ = std::move(format); }
    const std::string& dateFormat() const { return format_; }

    std::string stringFromDate(Date date) const;

    // The whole text must match the format; otherwise nothing.
    std::optional<Date> dateFromString(const std::string& text) const;

private:
    Zone zone_;
    std::string format_;
};

}  // namespace briarton
