#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>

#include <spdlog/sinks/base_sink.h>

namespace briarton {

// The log files: one a day, "briarton_<yyyy-mm-dd>.log" in one folder, as the days of the lines
// written say (so a test can hand it lines of any day). Whatever the lines hold, the folder stays
// bounded: a line longer than longestLine is cut on a whole character and says how long it was; a
// day's file stops at largestDay with one line saying so, and lines of that day after it are
// dropped; and whenever a file is opened (at the start and at each new day), the oldest files go
// until at most keptFiles are left with it and the others leave room for a whole day within
// largestFolder.
class BoundedDailyFileSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    struct Limits {
        std::size_t longestLine = 8 * 1024;
        std::uintmax_t largestDay = 8 * 1024 * 1024;
        std::uintmax_t largestFolder = 64 * 1024 * 1024;
        std::size_t keptFiles = 30;
    };

    // Opens nothing yet: the first line opens its day's file. Throws spdlog_ex when the folder
    // cannot be written. A day's file is only ever the user's own regular file, opened without
    // waiting on what is at its name; where it cannot be, the first line of the day throws
    // spdlog_ex with the reason (the logger's error output says it) and the day's lines are dropped.
    BoundedDailyFileSink(std::filesystem::path folder, Limits limits);
    ~BoundedDailyFileSink() override;
    BoundedDailyFileSink(const BoundedDailyFileSink&) = delete;
    BoundedDailyFileSink& operator=(const BoundedDailyFileSink&) = delete;

    static std::string fileNameOf(const std::tm& day);

protected:
    void sink_it_(const spdlog::details::log_msg& message) override;
    void flush_() override;

private:
    void openDay(const std::tm& day);
    void removeOldFiles(const std::filesystem::path& keep);

    const std::filesystem::path folder_;
    const Limits limits_;
    std::FILE* file_ = nullptr;
    int day_ = -1;  // year * 400 + day of the year of the open file
    std::uintmax_t written_ = 0;
    bool full_ = false;
};

}  // namespace briarton
