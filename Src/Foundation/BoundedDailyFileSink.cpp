/*
 * An spdlog sink that writes each local day's lines to one file named by the date, within set
 * sizes. A line longer than longestLine is cut at a character boundary and marked with its full
 * length. Once a day's file would pass largestDay, one note is written and the rest of that day's
 * lines are dropped. Opening a new day's file first removes older log files beyond keptFiles or
 * the folder's size budget.
 */
#include "Foundation/BoundedDailyFileSink.h"

#include <algorithm>
#include <regex>
#include <system_error>
#include <utility>
#include <vector>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <spdlog/details/os.h>
#include <spdlog/fmt/fmt.h>

#include "Foundation/PrivateFiles.h"

namespace briarton {

namespace {

namespace fs = std::filesystem;

// Room kept in a day's file for the line that says it is full.
constexpr std::uintmax_t kNoteRoom = 256;

// Matches only names fileNameOf makes, so removeOldFiles never touches other files in the folder.
bool isLogFile(const fs::path& path) {
    static const std::regex name(R"(briarton_\d{4}-\d{2}-\d{2}\.log)");
    return std::regex_match(path.filename().string(), name);
}

}  // namespace

BoundedDailyFileSink::BoundedDailyFileSink(fs::path folder, Limits limits)
    : folder_(std::move(folder)), limits_(limits) {
    std::error_code error;
    fs::create_directories(folder_, error);
    if (!fs::is_directory(folder_, error)) {
        throw spdlog::spdlog_ex("cannot make the log folder " + folder_.string());
    }
}

BoundedDailyFileSink::~BoundedDailyFileSink() {
    if (file_) {
        std::fclose(file_);
    }
}

std::string BoundedDailyFileSink::fileNameOf(const std::tm& day) {
    return fmt::format("briarton_{:04d}-{:02d}-{:02d}.log", day.tm_year + 1900, day.tm_mon + 1, day.tm_mday);
}

void BoundedDailyFileSink::sink_it_(const spdlog::details::log_msg& message) {
    const std::tm day = spdlog::details::os::localtime(spdlog::log_clock::to_time_t(message.time));
    // The day key is year times 400 plus day of year, distinct for each day since tm_yday stays
    // below 400. The file changes at the first message of a new local day.
    if (day.tm_year * 400 + day.tm_yday != day_) {
        openDay(day);
    }
    if (full_) {
        return;
    }
    spdlog::memory_buf_t line;
    // cut starts at the first byte dropped. Stepping back while that byte is a continuation byte
    // leaves cut at a character's start, so the kept part ends in whole characters.
    if (message.payload.size() > limits_.longestLine) {
        std::size_t cut = limits_.longestLine;
        // Back over continuation bytes, so that the cut keeps whole characters.
        while (cut > 0 && (static_cast<unsigned char>(message.payload[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        const std::string shortened = std::string(message.payload.data(), cut) +
                                      fmt::format("… ({} bytes)", message.payload.size());
        spdlog::details::log_msg cutMessage = message;
        cutMessage.payload = spdlog::string_view_t(shortened.data(), shortened.size());
        formatter_->format(cutMessage, line);
    } else {
        formatter_->format(message, line);
    }
    // kNoteRoom stays free for the note. A line that would leave less than that much room is
    // replaced by the note, and full_ drops the rest of the day.
    if (written_ + line.size() + kNoteRoom > limits_.largestDay) {
        full_ = true;
        const std::string note = fmt::format("[log] this day's file has reached {} bytes: the day's further lines "
                                             "are not written{}",
                                             limits_.largestDay, spdlog::details::os::default_eol);
        line.clear();
        line.append(note.data(), note.data() + note.size());
    }
    // A short write throws to spdlog's error handling rather than counting bytes that were not
    // written.
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) {
        throw spdlog::spdlog_ex("cannot write the log file of the day in " + folder_.string(), errno);
    }
    // Counts the note too, so written_ follows the file's real size.
    written_ += line.size();
}

void BoundedDailyFileSink::flush_() {
    if (file_) {
        std::fflush(file_);
    }
}

void BoundedDailyFileSink::openDay(const std::tm& day) {
    const fs::path path = folder_ / fileNameOf(day);
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    removeOldFiles(path);
    // The day is set before opening, so a failed open does not retry on every message that day;
    // full_ drops them instead.
    day_ = day.tm_year * 400 + day.tm_yday;
    // Until the day's file opens, the day's lines have nowhere to go.
    full_ = true;
    std::string error;
    // What is set aside is said in the day's file itself: the log cannot log from inside its own sink.
    std::string setAside;
    FileDescriptor fd = PrivateFiles::openOwnFile(path, O_WRONLY | O_APPEND | O_CREAT, &error, &setAside);
    if (!fd) {
        throw spdlog::spdlog_ex("no log file for the day: " + error);
    }
    file_ = ::fdopen(fd.get(), "a");
    if (!file_) {
        throw spdlog::spdlog_ex("no log file for the day: " + path.string(), errno);
    }
    (void)fd.release();  // the FILE closes it
    if (!setAside.empty()) {
        std::fprintf(file_, "[log] %s\n", setAside.c_str());
        std::fflush(file_);
    }
    struct stat status {};
    // An existing file's size counts, so a restart on the same day keeps the same cap.
    written_ = ::fstat(::fileno(file_), &status) == 0 ? std::uintmax_t(status.st_size) : 0;
    full_ = written_ + kNoteRoom > limits_.largestDay;
}

void BoundedDailyFileSink::removeOldFiles(const fs::path& keep) {
    std::error_code error;
    std::vector<std::pair<fs::path, std::uintmax_t>> files;
    for (const auto& entry : fs::directory_iterator(folder_, error)) {
        // Only the app's own files: what another account left is not the app's to remove.
        if (entry.path().filename() != keep.filename() && isLogFile(entry.path()) &&
            PrivateFiles::isOwnFile(entry.path())) {
            files.emplace_back(entry.path(), entry.file_size(error));
        }
    }
    // Newest first: the names sort by date.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    // total starts with a full day's room for today's file, and kept counts it. With keptFiles 7,
    // at most six older files stay, newest first, while they fit largestFolder. A smaller, older
    // file may still stay after a larger one is removed.
    std::uintmax_t total = limits_.largestDay;
    std::size_t kept = 1;
    for (const auto& [path, size] : files) {
        if (kept < limits_.keptFiles && total + size <= limits_.largestFolder) {
            total += size;
            ++kept;
        } else {
            fs::remove(path, error);
        }
    }
}

}  // namespace briarton
