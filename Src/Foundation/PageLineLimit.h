#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace briarton {

// Lines that web pages cause (their console, the commands and calls they make) come as fast as a
// page likes. Left alone, one page fills the day's log file in seconds, and every later line of the
// day, the app's own warnings included, is lost. So they pass at most linesPerMinute a minute and
// bytesPerDay a day, each cut to longestLine; the app's own lines keep the rest of the room, in the
// file and on standard error. What was dropped is said: once when the day's share is used up, and
// with a count before the next line that passes.
class PageLineLimit {
public:
    struct Limits {
        std::size_t linesPerMinute = 60;
        std::size_t bytesPerDay = 1024 * 1024;
        std::size_t longestLine = 2 * 1024;
    };
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // The default limits on the system's clock.
    PageLineLimit();
    // A test hands its own clock; an empty one is the system's.
    PageLineLimit(Limits limits, Clock clock);

    // What to log for a page's line now: the line, cut when too long, unless it is dropped; and a
    // note of the app's on what was dropped, when there is one to say.
    struct Admitted {
        std::optional<std::string> note;
        std::optional<std::string> line;
    };
    Admitted admit(std::string_view line);

private:
    const Limits limits_;
    const Clock clock_;
    std::chrono::system_clock::time_point minuteStart_{};
    std::size_t linesThisMinute_ = 0;
    int day_ = -1;  // year * 400 + day of the year, local time
    std::size_t bytesToday_ = 0;
    bool dayUsedUp_ = false;
    std::size_t dropped_ = 0;
};

}  // namespace briarton
