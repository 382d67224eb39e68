#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <spdlog/spdlog.h>

#include "Foundation/BoundedDailyFileSink.h"
#include "Foundation/Log.h"
#include "Foundation/PageLineLimit.h"
#include "support/TestSupport.h"

namespace briarton {
namespace {

namespace fs = std::filesystem;

// The log folder, whether made now or left by an earlier run with looser rights, is the user's alone.
TEST(Log, TheLogFolderIsReadableByItsOwnerOnly) {
    test::TemporaryDirectory root;
    const fs::path made = root.path() / "logs";
    const fs::path existing = root.path() / "old-logs";
    fs::create_directories(existing);
    fs::permissions(existing, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    const auto previous = spdlog::default_logger();

    for (const fs::path& folder : {made, existing}) {
        ASSERT_TRUE(Log::setup(folder)) << folder;
        spdlog::info("a line");
        EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all) << folder;
    }
    spdlog::set_default_logger(previous);
}

// Another account that may write in the data folder leaves a "logs" of its own there, or a link to
// a folder of its own: the day's file, with the resident's replies, would be kept where that account
// reads, renames or removes it. What it left is set aside, as it was, and the day's file goes into a
// folder of the resident's own; the resident's own link still leads to the resident's own folder, as
// the data folder may.
TEST(Log, NoLogFileGoesIntoAFolderAnotherAccountLeftOrLeadsTo) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "making files of another account needs root";
    }
    // The entry itself, a link or a folder, becomes the other account's.
    static const auto giveAway = [](const fs::path& entry) {
        constexpr uid_t kOther = 65534;
        EXPECT_EQ(::lchown(entry.c_str(), kOther, kOther), 0) << entry;
    };
    struct Case {
        const char* name;
        // Makes "logs" in the data folder; the folder its files would go into.
        fs::path (*make)(const fs::path& data, const fs::path& elsewhere);
        bool usedAsItIs;  // the resident's own: the day's file goes there
    };
    const Case cases[] = {
        {"another account's link to its folder",
         [](const fs::path& data, const fs::path& elsewhere) {
             fs::create_directory(elsewhere);
             giveAway(elsewhere);
             fs::permissions(elsewhere, fs::perms::all);
             fs::create_directory_symlink(elsewhere, data / "logs");
             giveAway(data / "logs");
             return elsewhere;
         },
         false},
        {"another account's link to a folder of the resident's",
         [](const fs::path& data, const fs::path& elsewhere) {
             fs::create_directory(elsewhere);
             fs::create_directory_symlink(elsewhere, data / "logs");
             giveAway(data / "logs");
             return elsewhere;
         },
         false},
        {"another account's folder",
         [](const fs::path& data, const fs::path& elsewhere) {
             fs::create_directory(elsewhere);
             giveAway(elsewhere);
             fs::permissions(elsewhere, fs::perms::all);
             fs::rename(elsewhere, data / "logs");
             // Where it is once it is set aside: the only entry beside "logs".
             return data;
         },
         false},
        {"the resident's own link to the resident's folder",
         [](const fs::path& data, const fs::path& elsewhere) {
             fs::create_directory(elsewhere);
             fs::create_directory_symlink(elsewhere, data / "logs");
             return elsewhere;
         },
         true},
    };
    const auto previous = spdlog::default_logger();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TemporaryDirectory root;
        const fs::path data = root.path() / "data";
        fs::create_directory(data);
        fs::permissions(data, fs::perms::all);
        fs::path others = c.make(data, root.path() / "elsewhere");

        EXPECT_TRUE(Log::setup(data / "logs"));
        spdlog::info("a line with the resident's reply");
        spdlog::default_logger()->flush();
        spdlog::set_default_logger(previous);
        if (others == data) {
            for (const auto& entry : fs::directory_iterator(data)) {
                if (entry.path().filename() != "logs") {
                    others = entry.path();
                }
            }
            ASSERT_NE(others, data) << "what the other account left is gone";
        }
        EXPECT_EQ(fs::is_empty(others), !c.usedAsItIs) << others;
        struct stat logs {};
        ASSERT_EQ(::stat((data / "logs").c_str(), &logs), 0);
        EXPECT_EQ(logs.st_uid, ::geteuid());
        EXPECT_EQ(logs.st_mode & 0777, 0700u);
        EXPECT_FALSE(fs::is_empty(data / "logs")) << "no log file was kept";
    }
}

// A file another account left at the name of the day's log file, a pipe among them, is set aside as
// it was, and the day's file (made anew) says so: the log's own file cannot log while it opens.
TEST(Log, WhatAnotherAccountLeftAtTheDaysFileIsSetAsideAndSaidInTheNewFile) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "making files of another account needs root";
    }
    for (const bool pipe : {false, true}) {
        SCOPED_TRACE(pipe ? "a pipe" : "a file all may write");
        test::TemporaryDirectory root;
        const fs::path logs = root.path() / "logs";
        fs::create_directory(logs);
        const std::time_t now = std::time(nullptr);
        std::tm today{};
        ::localtime_r(&now, &today);
        const fs::path day = logs / BoundedDailyFileSink::fileNameOf(today);
        if (pipe) {
            ASSERT_EQ(::mkfifo(day.c_str(), 0666), 0);
        } else {
            std::ofstream(day) << "";
        }
        ASSERT_EQ(::chmod(day.c_str(), 0666), 0);
        ASSERT_EQ(::chown(day.c_str(), 65534, 65534), 0);

        const auto previous = spdlog::default_logger();
        ASSERT_TRUE(Log::setup(logs));
        spdlog::info("a line with the resident's reply");
        spdlog::default_logger()->flush();
        spdlog::set_default_logger(previous);
        std::ifstream written(day);
        const std::string text(std::istreambuf_iterator<char>(written), {});
        EXPECT_NE(text.find("set aside as"), std::string::npos) << text;
        EXPECT_NE(text.find("the resident's reply"), std::string::npos) << text;
        int keptAsLeft = 0;
        for (const auto& entry : fs::directory_iterator(logs)) {
            struct stat status {};
            keptAsLeft += ::lstat(entry.path().c_str(), &status) == 0 && status.st_uid == 65534 &&
                          status.st_size == 0 && (S_ISFIFO(status.st_mode) == pipe);
        }
        EXPECT_EQ(keptAsLeft, 1);
    }
}

// The log files hold what pages and servers send; however much that is, the folder stays bounded.
class BoundedLog : public ::testing::Test {
protected:
    static spdlog::log_clock::time_point at(int day, int hour = 12) {
        std::tm time{};
        time.tm_year = 2026 - 1900;
        time.tm_mon = 11;
        time.tm_mday = day;
        time.tm_hour = hour;
        time.tm_isdst = -1;
        return spdlog::log_clock::from_time_t(std::mktime(&time));
    }
    static void write(BoundedDailyFileSink& sink, spdlog::log_clock::time_point time, const std::string& text) {
        sink.log(spdlog::details::log_msg(time, spdlog::source_loc{}, "briarton", spdlog::level::info, text));
        sink.flush();
    }
    fs::path fileOf(int day) const { return folder.path() / fmt::format("briarton_2026-12-{:02d}.log", day); }
    static std::string contents(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    test::TemporaryDirectory folder;
};

TEST_F(BoundedLog, ALongLineIsCutOnAWholeCharacterAndSaysHowLongItWas) {
    BoundedDailyFileSink sink(folder.path(), {.longestLine = 100});
    write(sink, at(14), "a" + std::string(3000, '\xE4') /* not UTF-8 on purpose: cut anyway */);
    std::string chinese;
    for (int i = 0; i < 1000; ++i) {
        chinese += "中";
    }
    write(sink, at(14), "x" + chinese);
    write(sink, at(14), "short line");
    const std::string text = contents(fileOf(14));
    EXPECT_NE(text.find("… (3001 bytes)"), std::string::npos) << text;
    EXPECT_NE(text.find("x" + chinese.substr(0, 99) + "… (3001 bytes)"), std::string::npos) << "33 whole characters";
    EXPECT_NE(text.find("short line"), std::string::npos);
    EXPECT_LT(text.size(), 600u);
}

TEST_F(BoundedLog, ADayStopsAtItsSizeWithANoteAndTheNextDayStartsAnew) {
    BoundedDailyFileSink sink(folder.path(), {.longestLine = 1000, .largestDay = 4096});
    for (int i = 0; i < 200; ++i) {
        write(sink, at(13), fmt::format("line {} {}", i, std::string(100, 'p')));
    }
    const std::string day = contents(fileOf(13));
    EXPECT_LE(day.size(), 4096u);
    EXPECT_NE(day.find("line 0 "), std::string::npos);
    EXPECT_EQ(day.find("line 199 "), std::string::npos);
    EXPECT_NE(day.find("this day's file has reached 4096 bytes"), std::string::npos);

    write(sink, at(14, 0), "the next day");
    EXPECT_NE(contents(fileOf(14)).find("the next day"), std::string::npos);
    EXPECT_EQ(contents(fileOf(13)), day) << "the full day stays as it was";

    // A restart on a full day appends nothing more to it.
    BoundedDailyFileSink restarted(folder.path(), {.longestLine = 1000, .largestDay = 4096});
    write(restarted, at(13, 23), "after the restart");
    EXPECT_EQ(contents(fileOf(13)), day);
}

TEST_F(BoundedLog, TheOldestFilesGoUntilTheFolderHasRoomForADay) {
    for (int day = 1; day <= 10; ++day) {
        std::ofstream(fileOf(day), std::ios::binary) << std::string(3000, 'o');
    }
    std::ofstream(folder.path() / "notes.txt") << "not a log";
    BoundedDailyFileSink sink(folder.path(), {.largestDay = 4000, .largestFolder = 16000, .keptFiles = 30});
    write(sink, at(11), "today");
    // Today may grow to 4000 bytes: four older files of 3000 fit beside it.
    for (int day = 1; day <= 6; ++day) {
        EXPECT_FALSE(fs::exists(fileOf(day))) << day;
    }
    for (int day = 7; day <= 11; ++day) {
        EXPECT_TRUE(fs::exists(fileOf(day))) << day;
    }
    EXPECT_TRUE(fs::exists(folder.path() / "notes.txt"));

    BoundedDailyFileSink fewer(folder.path(), {.largestDay = 4000, .largestFolder = 16000, .keptFiles = 3});
    write(fewer, at(12), "the next day");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 4) << "three logs and the notes";
    EXPECT_TRUE(fs::exists(fileOf(11)));
    EXPECT_TRUE(fs::exists(fileOf(10)));
}

// Standard error, sent to a file for the object's life.
class CapturedStandardError {
public:
    explicit CapturedStandardError(const fs::path& file) {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int into = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(into, 2);
        ::close(into);
    }
    ~CapturedStandardError() {
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
    }

private:
    int saved_ = -1;
};

// A page that floods the log gets its share; the app's own lines, warnings above all, still reach
// the day's file and standard error, and what was dropped is said.
class PageLines : public BoundedLog {
protected:
    PageLines() : previous_(spdlog::default_logger()) {}
    ~PageLines() override {
        spdlog::set_default_logger(previous_);
        Log::limitPageLines(nullptr);
    }
    void limit(PageLineLimit::Limits limits) {
        Log::limitPageLines(std::make_unique<PageLineLimit>(limits, [this] { return now; }));
    }
    std::string today() const {
        const std::time_t seconds = std::time(nullptr);
        std::tm day{};
        ::localtime_r(&seconds, &day);
        return contents(folder.path() / BoundedDailyFileSink::fileNameOf(day));
    }
    static std::size_t countOf(const std::string& text, const std::string& part) {
        std::size_t count = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++count;
        }
        return count;
    }

    spdlog::log_clock::time_point now = at(14, 10);

private:
    std::shared_ptr<spdlog::logger> previous_;
};

TEST_F(PageLines, AFloodingPageLeavesRoomForTheAppsOwnLinesInTheFileAndOnStandardError) {
    ASSERT_TRUE(Log::setup(folder.path()));
    limit({.linesPerMinute = 50});
    const fs::path errors = folder.path() / "stderr.txt";
    {
        const CapturedStandardError captured(errors);
        // 20000 lines of a kilobyte in twenty seconds: 20 MB, more than a day's file takes.
        for (int i = 0; i < 20000; ++i) {
            Log::fromPage(spdlog::level::warn, fmt::format("page line {} {}", i, std::string(1000, 'p')));
            now += std::chrono::milliseconds(1);
        }
        spdlog::warn("the app's own warning after the flood");
        now += std::chrono::minutes(1);
        Log::fromPage(spdlog::level::info, "a page's line a minute later");
        spdlog::default_logger()->flush();
    }
    for (const std::string& text : {today(), contents(errors)}) {
        EXPECT_LT(text.size(), 100'000u);
        EXPECT_NE(text.find("the app's own warning after the flood"), std::string::npos);
        EXPECT_EQ(countOf(text, "page line "), 50u) << "the minute's share";
        EXPECT_NE(text.find("page line 49 "), std::string::npos);
        EXPECT_NE(text.find("web pages: 19950 of their lines were not logged"), std::string::npos);
        EXPECT_LT(text.find("19950 of their lines"), text.find("a page's line a minute later"));
    }
}

// Every minute's share over a whole day would still fill the file: pages have a share of the day
// too, and the next day they have it anew.
TEST_F(PageLines, PagesHaveAShareOfTheDayAndTheNextDayAnew) {
    ASSERT_TRUE(Log::setup(folder.path()));
    limit({.linesPerMinute = 10, .bytesPerDay = 3000, .longestLine = 200});
    for (int minute = 0; minute < 60; ++minute) {
        for (int i = 0; i < 20; ++i) {
            Log::fromPage(spdlog::level::info, fmt::format("minute {} line {} {}", minute, i, std::string(500, 'q')));
        }
        now += std::chrono::minutes(1);
    }
    spdlog::warn("the app's own warning");
    now = at(15, 0);
    Log::fromPage(spdlog::level::info, "the next day's first page line");
    spdlog::default_logger()->flush();

    const std::string text = today();
    EXPECT_NE(text.find("minute 0 line 0 "), std::string::npos);
    EXPECT_NE(text.find("… (5"), std::string::npos) << "page lines are cut";
    EXPECT_EQ(text.find("minute 59 "), std::string::npos) << "the day's share was used up";
    EXPECT_EQ(countOf(text, "the rest of today's are not logged"), 1u);
    EXPECT_NE(text.find("the app's own warning"), std::string::npos);
    EXPECT_NE(text.find("the next day's first page line"), std::string::npos);
    EXPECT_LT(text.find("of their lines were not logged"), text.find("the next day's first page line"));
}

}  // namespace
}  // namespace briarton
