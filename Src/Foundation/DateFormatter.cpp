/*
 * Turns a pattern into tokens once, then walks those tokens in both directions. stringFromDate
 * splits the date into calendar fields in the chosen zone and writes each token's field padded to
 * its width. dateFromString reads the fields from the text in token order into a std::tm and turns
 * that back into an instant. A run of one letter becomes a field token; quoted text and every
 * other character become literal tokens. Parsing starts from midnight on the first of January
 * 1970, so any field the format lacks keeps that value.
 */
#include "Foundation/DateFormatter.h"

#include <cctype>
#include <ctime>
#include <limits>
#include <vector>

#include <fmt/format.h>

namespace briarton {

// A quote starts literal text that runs to the next quote, or to the end of the format when no
// quote closes it. Example: "HH 'h'" gives the field {H, 2}, the literal " " and the literal "h".
std::vector<DateFormatter::Token> DateFormatter::tokenize(const std::string& format) {
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < format.size();) {
        char c = format[i];
        if (c == '\'') {
            std::size_t end = format.find('\'', i + 1);
            if (end == std::string::npos) {
                end = format.size();
            }
            std::string text = format.substr(i + 1, end - i - 1);
            // An empty pair '' stands for one quote character.
            tokens.push_back({0, 0, text.empty() ? std::string("'") : text});
            i = end + 1;
        } else if (std::isalpha(static_cast<unsigned char>(c))) {
            std::size_t j = i;
            while (j < format.size() && format[j] == c) {
                ++j;
            }
            // Every letter, known or not, becomes a field whose width is its run length, so "yyyy"
            // gives {'y', 4}.
            tokens.push_back({c, static_cast<int>(j - i), {}});
            i = j;
        } else {
            tokens.push_back({0, 0, std::string(1, c)});
            ++i;
        }
    }
    return tokens;
}

DateFormatter::DateFormatter(Zone zone, std::string format)
    : zone_(zone), format_(std::move(format)), tokens_(tokenize(format_)) {}

void DateFormatter::setDateFormat(const std::string& format) {
    if (format != format_) {
        format_ = format;
        tokens_ = tokenize(format_);
    }
}

namespace {

// Zero-pads to at least width digits without cutting a longer value, so width 4 of year 12345
// still gives five digits.
std::string padded(int value, int width) { return fmt::format("{:0{}}", value, width); }

// Reads at most maxDigits digits from pos and moves pos past them. It succeeds when at least
// minDigits were read.
bool readNumber(const std::string& text, std::size_t& pos, int minDigits, int maxDigits, int& value) {
    std::size_t start = pos;
    value = 0;
    while (pos < text.size() && pos - start < static_cast<std::size_t>(maxDigits) &&
           std::isdigit(static_cast<unsigned char>(text[pos]))) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
    }
    return pos - start >= static_cast<std::size_t>(minDigits);
}

// std::mktime for the local zone, without the zone file being read again at every call (glibc's
// mktime does, localtime_r reads it once per run). Where the local offset is the same a day before
// and a day after, the local time names exactly one instant, which this finds; near a change of
// offset (summer time) mktime itself decides, as before.
std::time_t localMakeTime(std::tm& tm) {
    constexpr std::time_t kDay = 24 * 60 * 60;
    std::tm asUtc = tm;
    // timegm reads the local fields as if they were UTC; subtracting the local offset at that
    // instant gives the candidate t. Example: 12:00 local at offset +3600 gives t = fieldsAsUtc -
    // 3600, which is 11:00 UTC.
    const std::time_t fieldsAsUtc = timegm(&asUtc);  // also brings the fields into range
    if (fieldsAsUtc == static_cast<std::time_t>(-1)) {
        return std::mktime(&tm);
    }
    const auto offsetAt = [](std::time_t t, std::tm* local) {
        return localtime_r(&t, local) ? local->tm_gmtoff : std::numeric_limits<long>::min();
    };
    std::tm local{};
    const long offset = offsetAt(fieldsAsUtc, &local);
    const std::time_t t = fieldsAsUtc - offset;
    std::tm before{};
    std::tm after{};
    // A failed localtime_r shows up as the minimum long. That case, or an offset that differs a
    // day before, a day after or at t itself, leaves the answer to mktime.
    if (offset == std::numeric_limits<long>::min() || offsetAt(t - kDay, &before) != offset ||
        offsetAt(t + kDay, &after) != offset || offsetAt(t, &local) != offset) {
        return std::mktime(&tm);
    }
    // The caller compares tm_mday afterwards, so tm gets the normalised local fields, as mktime
    // would leave them.
    tm = local;
    return t;
}

}  // namespace

std::string DateFormatter::stringFromDate(Date date) const {
    using namespace std::chrono;
    const auto seconds = floor<std::chrono::seconds>(date);
    // Flooring to whole seconds first keeps the milliseconds in 0..999, even for dates before
    // 1970.
    const int millis = static_cast<int>(duration_cast<milliseconds>(date - seconds).count());
    std::time_t t = system_clock::to_time_t(time_point_cast<system_clock::duration>(seconds));
    std::tm tm{};
    if (zone_ == Zone::Utc) {
        gmtime_r(&t, &tm);
    } else {
        localtime_r(&t, &tm);
    }
    std::string out;
    for (const auto& token : tokens_) {
        const int w = token.width;
        switch (token.letter) {
            case 0: out += token.literal; break;
            // "yy" gives the last two digits of the year; any other width pads the full year.
            case 'y': out += w == 2 ? padded((tm.tm_year + 1900) % 100, 2) : padded(tm.tm_year + 1900, w); break;
            case 'M': out += padded(tm.tm_mon + 1, w); break;
            case 'd': out += padded(tm.tm_mday, w); break;
            case 'H': out += padded(tm.tm_hour, w); break;
            // Hours 0 and 12 both show as 12.
            case 'h': out += padded(tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12, w); break;
            case 'm': out += padded(tm.tm_min, w); break;
            case 's': out += padded(tm.tm_sec, w); break;
            // Keeps the leading digits of the three-digit milliseconds: "S" of 045 ms gives "0",
            // and more than three S still give three digits.
            case 'S': out += padded(millis, 3).substr(0, static_cast<std::size_t>(std::min(w, 3))); break;
            case 'a': out += tm.tm_hour < 12 ? "AM" : "PM"; break;
            // A letter with no meaning is written back as it stands.
            default: out += std::string(static_cast<std::size_t>(w), token.letter); break;
        }
    }
    return out;
}

// An "a" token only sets a flag, which is applied once the whole text is read, so AM or PM may
// come before or after the hour.
std::optional<Date> DateFormatter::dateFromString(const std::string& text) const {
    std::tm tm{};
    tm.tm_year = 70;
    tm.tm_mday = 1;
    tm.tm_isdst = -1;
    int millis = 0;
    bool pm = false;
    bool twelveHour = false;
    std::size_t pos = 0;
    for (const auto& token : tokens_) {
        int value = 0;
        const int w = token.width;
        // A single letter accepts one or two digits ("M" reads 7 or 12), while a doubled letter
        // needs exactly two.
        const int minDigits = w >= 2 ? w : 1;
        switch (token.letter) {
            case 0:
                if (text.compare(pos, token.literal.size(), token.literal) != 0) {
                    return std::nullopt;
                }
                pos += token.literal.size();
                continue;
            case 'y':
                // "yy" needs exactly two digits and gives years 2000 to 2099; other widths read
                // one to four digits as the full year.
                if (!readNumber(text, pos, w == 2 ? 2 : 1, w == 2 ? 2 : 4, value)) return std::nullopt;
                tm.tm_year = (w == 2 ? 2000 + value : value) - 1900;
                continue;
            case 'a':
                if (text.compare(pos, 2, "AM") == 0 || text.compare(pos, 2, "PM") == 0) {
                    pm = text[pos] == 'P';
                    pos += 2;
                    continue;
                }
                return std::nullopt;
            default: break;
        }
        if (!readNumber(text, pos, minDigits, token.letter == 'S' ? w : 2, value)) {
            return std::nullopt;
        }
        switch (token.letter) {
            case 'M': if (value < 1 || value > 12) return std::nullopt; tm.tm_mon = value - 1; break;
            case 'd': if (value < 1 || value > 31) return std::nullopt; tm.tm_mday = value; break;
            case 'H': if (value > 23) return std::nullopt; tm.tm_hour = value; break;
            // 12 is stored as 0, so that adding 12 for PM gives 12 for 12 PM, and 12 AM stays 0.
            case 'h': if (value < 1 || value > 12) return std::nullopt; tm.tm_hour = value % 12; twelveHour = true; break;
            case 'm': if (value > 59) return std::nullopt; tm.tm_min = value; break;
            case 's': if (value > 60) return std::nullopt; tm.tm_sec = value; break;
            // Fewer than three digits are scaled up to milliseconds: "S" reading 4 gives 400.
            case 'S': millis = value; for (int i = w; i < 3; ++i) millis *= 10; break;
            default: return std::nullopt;
        }
    }
    // Text left over after the last token fails the parse.
    if (pos != text.size()) {
        return std::nullopt;
    }
    // Only hours read with "h" move; an "H" hour together with PM stays as read.
    if (twelveHour && pm) {
        tm.tm_hour += 12;
    }
    // timegm and mktime roll an impossible day into the next month: June 31 becomes July 1. A
    // tm_mday that changed therefore marks a day that does not exist.
    const int requestedDay = tm.tm_mday;
    std::time_t t = zone_ == Zone::Utc ? timegm(&tm) : localMakeTime(tm);
    if (t == static_cast<std::time_t>(-1) || tm.tm_mday != requestedDay) {
        return std::nullopt;  // not a real day, such as the 31st of June
    }
    using namespace std::chrono;
    // The milliseconds are added after the conversion, since std::tm holds only whole seconds.
    return time_point_cast<microseconds>(system_clock::from_time_t(t)) + milliseconds(millis);
}

}  // namespace briarton
