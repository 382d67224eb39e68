#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Foundation/Date.h"

namespace briarton {

// Formats and parses dates with the pattern letters the system uses: yyyy yy MM M dd d HH H hh h
// mm m ss s SSS a, 'quoted text' and other characters as they stand. The format is read once, when
// it is set. Formatting and parsing change nothing, so one formatter whose format stays as it is
// serves several threads at once; setting the format is not thread-safe: the shared formatters are
// used under their own locks (SystemUtils).
class DateFormatter {
public:
    enum class Zone { Local, Utc };

    explicit DateFormatter(Zone zone, std::string format = "HH:mm");

    void setDateFormat(const std::string& format);
    const std::string& dateFormat() const { return format_; }

    std::string stringFromDate(Date date) const;

    // The whole text must match the format; otherwise nothing.
    std::optional<Date> dateFromString(const std::string& text) const;

private:
    struct Token {
        char letter = 0;  // 0 for literal text
        int width = 0;
        std::string literal;
    };
    static std::vector<Token> tokenize(const std::string& format);

    Zone zone_;
    std::string format_;
    std::vector<Token> tokens_;
};

}  // namespace briarton
