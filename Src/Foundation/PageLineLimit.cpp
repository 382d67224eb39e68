/*
 * Decides, line by line, whether a page's line may be logged under two budgets: lines per minute
 * in a window that restarts on the first line after it ends, and bytes per local day. Each call
 * reads the clock, resets whichever budget has rolled over, then drops or admits the line,
 * counting drops for one later note.
 */
#include "Foundation/PageLineLimit.h"

#include <ctime>
#include <utility>

#include <spdlog/fmt/fmt.h>

#include "Foundation/ReplyParser.h"

namespace briarton {

namespace {

// tm_yday is at most 365, so multiplying the year by 400 gives each day its own key.
int localDay(std::chrono::system_clock::time_point time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm day{};
    ::localtime_r(&seconds, &day);
    return day.tm_year * 400 + day.tm_yday;
}

}  // namespace

PageLineLimit::PageLineLimit() : PageLineLimit(Limits{}, Clock()) {}

PageLineLimit::PageLineLimit(Limits limits, Clock clock)
    : limits_(limits), clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })) {}

PageLineLimit::Admitted PageLineLimit::admit(std::string_view line) {
    const auto now = clock_();
    if (const int day = localDay(now); day != day_) {
        day_ = day;
        bytesToday_ = 0;
        dayUsedUp_ = false;
    }
    // A clock set back starts a new minute too.
    if (now - minuteStart_ >= std::chrono::minutes(1) || now < minuteStart_) {
        minuteStart_ = now;
        linesThisMinute_ = 0;
    }
    if (dayUsedUp_ || linesThisMinute_ >= limits_.linesPerMinute) {
        ++dropped_;
        return {};
    }
    std::string text = ReplyParser::forLog(line, limits_.longestLine);
    // Counts bytes after cutting: with 1048000 used and a 2048-byte line, 1050048 exceeds 1048576,
    // so the day is closed and later lines drop silently at the check above.
    if (bytesToday_ + text.size() > limits_.bytesPerDay) {
        dayUsedUp_ = true;
        ++dropped_;
        return {fmt::format("web pages: their lines of today have reached {} bytes; the rest of today's are not "
                            "logged",
                            bytesToday_),
                std::nullopt};
    }
    ++linesThisMinute_;
    bytesToday_ += text.size();
    Admitted admitted{std::nullopt, std::move(text)};
    // Drops since the last admitted line, the day-closing one included, are reported together with
    // this line and then forgotten.
    if (dropped_ > 0) {
        admitted.note = fmt::format("web pages: {} of their lines were not logged (at most {} a minute and {} bytes "
                                    "a day are)",
                                    dropped_, limits_.linesPerMinute, limits_.bytesPerDay);
        dropped_ = 0;
    }
    return admitted;
}

}  // namespace briarton
