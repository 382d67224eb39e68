/*
 * Checks the date, text, colour, dictionary, media-folder and stored-settings helpers against
 * fixed inputs. Date tests depend on the process time zone. The LocalTimeZone fixture switches to
 * Berlin for each test and unsets TZ afterwards. The tests that pick their own zones set TZ and
 * call tzset themselves, then unset it at the end. Expected instants are built with utc(), which
 * works from civil UTC fields and so does not depend on TZ. The UserDefaults and first-run tests
 * write a file, let the object go out of scope, and then read the same file through a new object.
 */
#include <cstdlib>
#include <fstream>
#include <optional>
#include <ctime>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/DictionaryExtra.h"
#include "Foundation/StringExtra.h"
#include "Foundation/SystemUtils.h"
#include "Foundation/UserDefaults.h"
#include "support/TestSupport.h"

namespace briarton {
namespace {

// Runs the test in a time zone with a daylight-saving change, so local and UTC differ.
class LocalTimeZone : public ::testing::Test {
protected:
    // tzset makes the C library read TZ again. Without it, local-time conversions could keep using
    // the zone read earlier in the process.
    void SetUp() override {
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
    // TZ is unset rather than set back to an earlier value, so later tests run in the process's
    // default zone.
    void TearDown() override {
        unsetenv("TZ");
        tzset();
    }
};

// Builds an instant from UTC calendar fields through sys_days, so it gives the same result in any
// TZ. For example, utc(2015, 6, 1, 6, 30, 0) is 08:30 in Berlin in summer.
Date utc(int y, int mo, int d, int h, int mi, int s) {
    using namespace std::chrono;
    return time_point_cast<microseconds>(sys_days{year{y} / mo / d} + hours{h} + minutes{mi} + seconds{s});
}

TEST_F(LocalTimeZone, DateTextsRoundTripInLocalTime) {
    // The text is read as local time: 08:30 in Berlin in June (UTC+2) is 06:30 UTC.
    const auto date = StringExtra::dateValue("2015-06-01 08:30:00");
    ASSERT_TRUE(date);
    EXPECT_EQ(*date, utc(2015, 6, 1, 6, 30, 0)) << "summer time in Berlin is UTC+2";
    // The NoUTC formatter writes local time and gives back the parsed text. The other formatter
    // writes UTC, so the same instant reads two hours earlier.
    EXPECT_EQ(SystemUtils::stringNoUTCDateByFormatString(std::string(kDateTimeFormat), date), "2015-06-01 08:30:00");
    EXPECT_EQ(SystemUtils::stringDateByFormatString(std::string(kDateTimeFormat), date), "2015-06-01 06:30:00");
    EXPECT_EQ(SystemUtils::stringNoUTCDateByFormatString(std::string("yyyy-MM"), date), "2015-06");
}

// Each call with a format comes right before a call without one. The call without a format must
// fall back to the full date and time and not reuse "dd/MM". 03:04:05 UTC on 2 January is 04:04:05
// in Berlin (UTC+1 in winter).
TEST_F(LocalTimeZone, WithoutAFormatTheFullDateAndTimeIsWrittenWhateverWasSetBefore) {
    const auto date = utc(2015, 1, 2, 3, 4, 5);
    EXPECT_EQ(SystemUtils::stringNoUTCDateByFormatString(std::string("dd/MM"), date), "02/01");
    EXPECT_EQ(SystemUtils::stringNoUTCDateByFormatString(std::nullopt, date), "2015-01-02 04:04:05");
    EXPECT_EQ(SystemUtils::stringDateByFormatString(std::string("dd/MM"), date), "02/01");
    EXPECT_EQ(SystemUtils::stringDateByFormatString(std::nullopt, date), "2015-01-02 03:04:05");
    // With no date to format, the result is an empty string, whatever the format.
    EXPECT_EQ(SystemUtils::stringNoUTCDateByFormatString(std::string(kDayFormat), std::nullopt), "");
}

TEST_F(LocalTimeZone, TextThatDoesNotMatchGivesNoDate) {
    // Each text differs from "yyyy-MM-dd HH:mm:ss" in one way: a missing time or missing seconds,
    // a trailing space, month 13, 31 June, hour 25, letters in the year, or a "T" between date and
    // time.
    for (const char* text : {"2015-06-01", "", "2015-06-01 08:30", "2015-06-01 08:30:00 ", "2015-13-01 08:30:00",
                             "2015-06-31 08:30:00", "2015-06-01 25:00:00", "abcd-06-01 08:30:00",
                             "2015-06-01T08:30:00"}) {
        EXPECT_FALSE(StringExtra::dateValue(text)) << text;
    }
    // The date-only form that dateValue refuses is taken by dateValueForDate.
    EXPECT_TRUE(StringExtra::dateValueForDate("2015-06-01"));
}

// The reply date texts at the edges of what they may hold, in Berlin (UTC+1 in winter, +2 in summer).
TEST_F(LocalTimeZone, DateTextEdgesGiveTheInstantOrNothing) {
    // Each text must give the same result from dateValue and from dateFromString with
    // kDateTimeFormat. A nullopt case must be refused by both.
    const struct {
        const char* text;
        std::optional<Date> dateTime;  // read as "yyyy-MM-dd HH:mm:ss"
    } cases[] = {
        {"2016-02-29 00:00:00", utc(2016, 2, 28, 23, 0, 0)},
        {"2015-02-29 12:00:00", std::nullopt},  // not a leap year
        {"2015-12-31 23:59:59", utc(2015, 12, 31, 22, 59, 59)},
        {"1970-01-01 00:59:58", utc(1969, 12, 31, 23, 59, 58)},
        {"2015-06-15 10:00:60", utc(2015, 6, 15, 8, 1, 0)},  // a leap second counts as the next one
        {"2015-06-30 23:59:60", std::nullopt},                // ... which here is another day
        {"2015-06-00 08:30:00", std::nullopt},
        {"2015-00-01 08:30:00", std::nullopt},
        {"2015-06-01 24:00:00", std::nullopt},
        {"2015-06-01 08:60:00", std::nullopt},
        {"2015-06-01 08:30:61", std::nullopt},
        {"2015-6-01 08:30:00", std::nullopt},
        {"2015-06-01 08:30:0", std::nullopt},
        {"02015-06-01 08:30:00", std::nullopt},
        {" 2015-06-01 08:30:00", std::nullopt},
        {"+015-06-01 08:30:00", std::nullopt},
        {"2015-06-01 08:30:00.5", std::nullopt},
        {"2015-06-01\t08:30:00", std::nullopt},
        {"2015-06-01", std::nullopt},
    };
    // Worked cases: 1970-01-01 00:59:58 in Berlin (UTC+1) is 23:59:58 UTC the day before, so
    // instants before the epoch are accepted. Second 60 at 10:00:60 becomes 10:01:00 local, which
    // is 08:01 UTC. At 23:59:60 on 30 June the same rule would move into 1 July, so that text is
    // refused.
    for (const auto& c : cases) {
        EXPECT_EQ(StringExtra::dateValue(c.text), c.dateTime) << c.text;
        EXPECT_EQ(SystemUtils::dateFromString(c.text, kDateTimeFormat), c.dateTime) << c.text;
    }
    // A bare date names local midnight. In June that is 22:00 UTC the day before; in January it is
    // 23:00 UTC the day before.
    EXPECT_EQ(StringExtra::dateValueForDate("2015-06-01"), utc(2015, 5, 31, 22, 0, 0));
    EXPECT_EQ(StringExtra::dateValueForDate("2015-01-01"), utc(2014, 12, 31, 23, 0, 0));
    // The date-only reader refuses an impossible day, a trailing space, an added time and short
    // fields.
    for (const char* text : {"2015-06-31", "2015-06-01 ", "2015-06-01 00:00:00", "15-06-1"}) {
        EXPECT_FALSE(StringExtra::dateValueForDate(text)) << text;
    }
}

// compareOneDay gives 0 for two times on the same local day, whichever comes first. It gives 1
// when the first argument falls on a later day and -1 when it falls on an earlier day.
TEST_F(LocalTimeZone, CompareOneDayGoesByLocalCalendarDay) {
    const auto morning = *StringExtra::dateValue("2015-06-01 00:00:01");
    const auto night = *StringExtra::dateValue("2015-06-01 23:59:59");
    const auto nextDay = *StringExtra::dateValue("2015-06-02 00:00:00");
    EXPECT_EQ(SystemUtils::compareOneDay(morning, night), 0);
    EXPECT_EQ(SystemUtils::compareOneDay(night, morning), 0);
    EXPECT_EQ(SystemUtils::compareOneDay(nextDay, night), 1);
    EXPECT_EQ(SystemUtils::compareOneDay(night, nextDay), -1);
}

// Local date texts name the instant the C library's mktime gives them, in zones with and without
// summer time, on ordinary days and on the days the clocks change (a missing and a doubled hour).
TEST(LocalDateText, NamesTheInstantMktimeGivesInEveryZone) {
    // Besides ordinary dates, the texts include times the clocks skip or repeat. For Berlin these
    // are 29 March and 25 October 2015; for New York, 8 March and 1 November 2015; for São Paulo,
    // 4 November 2018 and 16 February 2019. Lord Howe moves its clocks by half an hour (4 October
    // 2015). 2038-02-01 lies past the 32-bit time_t limit.
    const char* texts[] = {"2015-06-01 08:30:00", "2015-01-15 23:59:59", "1970-01-01 00:00:00", "2038-02-01 12:00:00",
                           "2016-02-29 00:00:00", "2015-03-29 02:30:00", "2015-10-25 02:30:00", "2015-03-08 02:30:00",
                           "2015-11-01 01:30:00", "2018-11-04 00:30:00", "2019-02-16 23:30:00", "2015-10-04 02:15:00"};
    for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York", "America/Sao_Paulo", "Asia/Shanghai",
                             "Australia/Lord_Howe"}) {
        setenv("TZ", zone, 1);
        tzset();
        for (const char* text : texts) {
            std::tm fields{};
            ASSERT_TRUE(strptime(text, "%Y-%m-%d %H:%M:%S", &fields));
            // A tm_isdst of -1 lets mktime decide whether summer time applies. The parser must
            // match how mktime settles skipped and repeated local times.
            fields.tm_isdst = -1;
            const std::time_t expected = std::mktime(&fields);
            const auto parsed = StringExtra::dateValue(text);
            ASSERT_TRUE(parsed) << zone << " " << text;
            // The two values are compared as whole seconds, after cutting the parsed Date down to
            // seconds and converting it to time_t.
            EXPECT_EQ(std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::seconds>(*parsed)),
                      expected)
                << zone << " " << text;
        }
    }
    unsetenv("TZ");
    tzset();
}

// In this zone the clocks went from 23:59:59 on 3 November 2018 straight to 01:00 on the 4th: that
// day has no midnight, and it is still a day of its own.
TEST(CompareOneDay, ADayWithoutMidnightIsStillADay) {
    setenv("TZ", "America/Sao_Paulo", 1);
    tzset();
    // Noon on Saturday is at UTC-3 and noon on Sunday is at UTC-2, because the switch happened at
    // the local midnight between them.
    const auto saturday = utc(2018, 11, 3, 15, 0, 0);  // 12:00 local, UTC-3
    const auto sunday = utc(2018, 11, 4, 14, 0, 0);    // 12:00 local, UTC-2
    // 02:59:59 UTC on the 4th is still 23:59:59 on the 3rd locally, one second before the clocks
    // jumped to 01:00.
    const auto lateSaturday = utc(2018, 11, 4, 2, 59, 59);  // 23:59:59 local
    // Sunday counts as the day after Saturday even though its first local time is 01:00, not
    // 00:00.
    EXPECT_EQ(SystemUtils::compareOneDay(sunday, saturday), 1);
    EXPECT_EQ(SystemUtils::compareOneDay(saturday, sunday), -1);
    EXPECT_EQ(SystemUtils::compareOneDay(lateSaturday, saturday), 0);
    EXPECT_EQ(SystemUtils::compareOneDay(lateSaturday, sunday), -1);
    unsetenv("TZ");
    tzset();
}

// Four threads share the formatters, with two threads per format, and each makes 500 rounds of
// formatting and parsing. Any result that differs from the expected text is counted. A shared
// formatter that picked up another thread's format would show up as a nonzero count. The counter
// is atomic because the threads increment it concurrently.
TEST_F(LocalTimeZone, SharedFormattersKeepEachCallersFormatAcrossThreads) {
    const auto date = *StringExtra::dateValue("2015-06-01 08:30:00");
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // Odd-numbered threads use the day format and even-numbered threads use the full
            // date-and-time format, so both are in use at the same time.
            const std::string format = t % 2 ? kDayFormat : kDateTimeFormat;
            const std::string expected = t % 2 ? "2015-06-01" : "2015-06-01 08:30:00";
            for (int i = 0; i < 500; ++i) {
                if (SystemUtils::stringNoUTCDateByFormatString(format, date) != expected ||
                    SystemUtils::dateFromString(expected, format) == std::nullopt) {
                    ++wrong;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

// Escapes must decode to valid UTF-8, or the result is nothing. Refused cases: a trailing "%" with
// no digits, a single hex digit, a non-hex "G", a three-byte sequence cut after two bytes, byte FF
// (never valid in UTF-8), and a C0 lead byte, which only forms overlong encodings.
TEST(SystemUtils, PercentEscapesDecodeAsUtf8OrGiveNothing) {
    struct Case {
        const char* text;
        std::optional<std::string> decoded;
    };
    for (const auto& c : std::vector<Case>{
             {"invokeCode%3A1004%2Cid%3A7", std::string("invokeCode:1004,id:7")},
             {"%E9%97%A8", std::string("门")},
             {"plain", std::string("plain")},
             {"", std::string("")},
             {"100%", std::nullopt},
             {"%4", std::nullopt},
             {"%G1", std::nullopt},
             {"%E9%97", std::nullopt},
             {"%FF", std::nullopt},
             {"%C0%AF", std::nullopt},
         }) {
        EXPECT_EQ(SystemUtils::decodeFromPercentEscapeString(c.text), c.decoded) << c.text;
    }
}

// After "0x", each pair of hex digits is one channel divided by 255. Alpha is 1 unless given.
// "0x12" fills red only, and green and blue stay 0.
TEST(SystemUtils, ColourFromHexText) {
    EXPECT_EQ(SystemUtils::colorWithHexColor("0xe75519"), (Rgba{231 / 255.0f, 85 / 255.0f, 25 / 255.0f, 1}));
    EXPECT_EQ(SystemUtils::colorWithHexColor("0xffffff", 0.5f), (Rgba{1, 1, 1, 0.5f}));
    EXPECT_EQ(SystemUtils::colorWithHexColor("0x12"), (Rgba{0x12 / 255.0f, 0, 0, 1}));
}

// A value or key is skipped when it is missing, a null Dict, or a null char pointer. An empty
// string counts as present and is stored, so only "empty" and "tel" remain.
TEST(SystemUtils, SetObjectExtraStoresOnlyPresentValuesUnderPresentKeys) {
    Dict form = Dict::object();
    setObjectExtra(form, std::optional<std::string>{}, std::string("absent"));
    setObjectExtra(form, Dict(nullptr), std::string("null"));
    setObjectExtra(form, std::string("value"), std::nullopt);
    setObjectExtra(form, static_cast<const char*>(nullptr), std::string("nullPointer"));
    setObjectExtra(form, std::string(""), std::string("empty"));
    setObjectExtra(form, std::string("13800000000"), std::string("tel"));
    EXPECT_EQ(form, (Dict{{"empty", ""}, {"tel", "13800000000"}}));
}

// setDocumentPath must come before createMediaFile, which makes "midea" inside that folder. A
// second call returns the same path for the existing folder. A name containing ".." that would
// leave the folder gives nothing.
TEST(SystemUtils, MediaFolderIsCreatedInsideTheDocumentsFolder) {
    test::TemporaryDirectory documents;
    SystemUtils::setDocumentPath(documents.path());
    const auto folder = SystemUtils::createMediaFile();
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, documents.path() / "midea");
    EXPECT_TRUE(std::filesystem::is_directory(*folder));
    EXPECT_EQ(SystemUtils::createMediaFile(), folder);
    EXPECT_FALSE(SystemUtils::mideaFilePathForFileName(std::string("../escape")));
    EXPECT_EQ(SystemUtils::mideaFilePathForFileName(std::string("a.png")), documents.path() / "midea" / "a.png");
}

// Within one FirstRunTest object the answer stays yes on every call, not only the first. The inner
// block ends the first defaults object before the file is opened again, and a new object reading
// that file answers no.
TEST(FirstRunTest, FirstRunAnswersYesForTheWholeRunAndNoInLaterRuns) {
    test::TemporaryDirectory folder;
    const auto file = folder / "defaults.json";
    {
        UserDefaults defaults(file);
        FirstRunTest firstRun;
        EXPECT_TRUE(firstRun.applicationIsFirstNewSetupRun(defaults));
        EXPECT_TRUE(firstRun.applicationIsFirstNewSetupRun(defaults));
    }
    UserDefaults reopened(file);
    FirstRunTest secondRun;
    EXPECT_FALSE(secondRun.applicationIsFirstNewSetupRun(reopened));
}

// The "prefs" folder does not exist yet, and setObject must still succeed. After reopening, only
// the key that was not removed is present. No ".tmp" file is left beside the stored file.
TEST(UserDefaults, ValuesSurviveARestartAndNoTemporaryFileRemains) {
    test::TemporaryDirectory folder;
    const auto file = folder / "prefs" / "defaults.json";
    {
        UserDefaults defaults(file);
        ASSERT_TRUE(defaults.setObject("APNS_Token", "abc"));
        ASSERT_TRUE(defaults.setObject("gone", 1));
        ASSERT_TRUE(defaults.removeObjectForKey("gone"));
    }
    UserDefaults reopened(file);
    EXPECT_EQ(reopened.stringForKey("APNS_Token"), "abc");
    EXPECT_FALSE(reopened.objectForKey("gone"));
    EXPECT_FALSE(std::filesystem::exists(folder / "prefs" / "defaults.json.tmp"));
}

TEST(UserDefaults, AFileThatIsNotJsonStartsEmpty) {
    test::TemporaryDirectory folder;
    const auto file = folder / "defaults.json";
    { std::ofstream(file) << "{ not json"; }
    UserDefaults defaults(file);
    // Text that does not parse as JSON gives an empty store instead of a failure.
    EXPECT_FALSE(defaults.objectForKey("anything"));
}

}  // namespace
}  // namespace briarton
