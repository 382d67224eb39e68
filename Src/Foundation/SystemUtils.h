#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Date.h"

namespace briarton {

class UserDefaults;

// A colour as the core knows it; the screens turn it into their own colour type.
struct Rgba {
    float red = 0;
    float green = 0;
    float blue = 0;
    float alpha = 1;
    bool operator==(const Rgba&) const = default;
};

// The date texts of the system, read and written in the device's time zone.
inline constexpr const char* kDateTimeFormat = "yyyy-MM-dd HH:mm:ss";
inline constexpr const char* kDayFormat = "yyyy-MM-dd";

// Stateless helpers shared by every layer. The three date formatters are created once and each is
// used under its own lock, because worker threads and the main thread format at the same time.
class SystemUtils {
public:
    // "0x" and six hexadecimal digits; the first two characters are not checked, and a pair that
    // is not hexadecimal reads as 0.
    static Rgba colorWithHexColor(std::string_view text, float alpha = 1.0f);

    // Formatting in UTC and in local time; an absent date gives "", an absent format the full date
    // and time (kDateTimeFormat).
    static std::string stringDateByFormatString(const std::optional<std::string>& format, std::optional<Date> date);
    static std::string stringNoUTCDateByFormatString(const std::optional<std::string>& format, std::optional<Date> date);

    // Parsing in local time; nothing when the text does not match the format.
    static std::optional<Date> dateFromString(const std::string& text, const std::string& format);

    // 1 when the first date's calendar day (local time) is later, -1 when earlier, 0 on the same day.
    static int compareOneDay(Date first, Date second);

    // Every escape replaced by its byte; nothing when an escape is malformed or the bytes are not UTF-8.
    static std::optional<std::string> decodeFromPercentEscapeString(std::string_view text);

    // The documents folder comes from the platform at start-up.
    static void setDocumentPath(std::filesystem::path path);
    static std::filesystem::path documentPath();
    static std::filesystem::path mideaFilePath();
    // Nothing for an absent name or one that is not a plain file name.
    static std::optional<std::filesystem::path> mideaFilePathForFileName(const std::optional<std::string>& name);
    // Makes sure the media folder exists; nothing when it cannot be created.
    static std::optional<std::filesystem::path> createMediaFile();

    // The first-run test of this process; see FirstRunTest.
    static bool applicationIsFirstNewSetupRun(UserDefaults& defaults);

    static std::string programVersion();
};

// Answers whether this run is the first since installation. The answer is fixed by the first
// question of the run, which also records in the defaults that the first run has happened.
class FirstRunTest {
public:
    static constexpr const char* kKey = "Application is first new setup run";

    bool applicationIsFirstNewSetupRun(UserDefaults& defaults);

private:
    std::optional<bool> answer_;
};

}  // namespace briarton
