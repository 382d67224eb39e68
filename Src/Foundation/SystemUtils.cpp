/*
 * Provides shared date formatting and parsing, hex colours, percent decoding, the document folder
 * and the first-run flag. Three function-local formatters, one for UTC output, one for local
 * output and one for parsing, are each guarded by a mutex of their own. Every call sets the format
 * under that lock before using it, so no call sees a format another thread left behind. The
 * document folder is a mutex-guarded global that setDocumentPath writes and every path helper
 * reads, and the first-run answer is worked out once per process and cached.
 */
#include "Foundation/SystemUtils.h"

#include <charconv>
#include <ctime>
#include <mutex>
#include <system_error>
#include <tuple>

#include <spdlog/spdlog.h>

#include "Foundation/DateFormatter.h"
#include "Foundation/PrivateFiles.h"
#include "Foundation/UserDefaults.h"

namespace briarton {

namespace {

// Pairs a formatter with the mutex that must be held both to set its format and to use it, since
// the format is state the formatter keeps between calls.
struct SharedFormatter {
    explicit SharedFormatter(DateFormatter::Zone zone) : formatter(zone) {}
    std::mutex mutex;
    DateFormatter formatter;
};

// Function-local statics are created exactly once, also when the first calls race.
SharedFormatter& utcFormatter() {
    static SharedFormatter shared(DateFormatter::Zone::Utc);
    return shared;
}
SharedFormatter& localFormatter() {
    static SharedFormatter shared(DateFormatter::Zone::Local);
    return shared;
}
// Parsing has a formatter of its own, so a parse and a local formatting call neither wait on each
// other nor change each other's format.
SharedFormatter& parsingFormatter() {
    static SharedFormatter shared(DateFormatter::Zone::Local);
    return shared;
}

std::string format(SharedFormatter& shared, const std::optional<std::string>& format, std::optional<Date> date) {
    // An absent date gives an empty string without taking the lock.
    if (!date) {
        return "";
    }
    std::lock_guard lock(shared.mutex);
    // Without a format of its own a caller gets the full date and time, never whatever format
    // another thread set last.
    shared.formatter.setDateFormat(format.value_or(kDateTimeFormat));
    return shared.formatter.stringFromDate(*date);
}

// Reads two hex digits at pos as a channel from 0 to 1. For example, "FF" gives 1.0 and "80" gives
// 128/255, about 0.502. A short text or a pair that is not hex gives 0 instead of failing.
float hexPair(std::string_view text, std::size_t pos) {
    if (pos + 2 > text.size()) {
        return 0;
    }
    unsigned value = 0;
    auto [end, error] = std::from_chars(text.data() + pos, text.data() + pos + 2, value, 16);
    if (error != std::errc() || end != text.data() + pos + 2) {
        return 0;
    }
    return static_cast<float>(value) / 255.0f;
}

// Applies the RFC 3629 limits byte by byte. Lead bytes C0, C1 and F5 to FF are refused, and the
// second byte's range is narrowed after E0, ED, F0 and F4.
bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        int follow = 0;
        if (c < 0x80) follow = 0;
        else if (c >= 0xC2 && c <= 0xDF) follow = 1;
        else if (c >= 0xE0 && c <= 0xEF) follow = 2;
        else if (c >= 0xF0 && c <= 0xF4) follow = 3;
        else return false;
        // For example, an E2 lead at index 4 of a 6-byte text needs indexes 5 and 6, and 4 + 2 >=
        // 6 refuses it.
        if (i + static_cast<std::size_t>(follow) >= bytes.size() && follow > 0) {
            return false;  // cut off in the middle of a character
        }
        for (int k = 1; k <= follow; ++k) {
            if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) return false;
        }
        // c1 is 0 for ASCII, and none of the lead checks below match an ASCII lead.
        const auto c1 = follow > 0 ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) ||
            (c == 0xF4 && c1 > 0x8F)) {
            return false;  // overlong forms, surrogates, beyond U+10FFFF
        }
        i += static_cast<std::size_t>(follow) + 1;
    }
    return true;
}

std::mutex documentPathMutex;
std::filesystem::path documentFolder;

}  // namespace

Rgba SystemUtils::colorWithHexColor(std::string_view text, float alpha) {
    // Red, green and blue are read from indexes 2, 4 and 6, so the first two characters are
    // skipped; alpha passes through unchanged.
    return Rgba{hexPair(text, 2), hexPair(text, 4), hexPair(text, 6), alpha};
}

// Formats in UTC; stringNoUTCDateByFormatString below does the same with the local formatter.
std::string SystemUtils::stringDateByFormatString(const std::optional<std::string>& fmt, std::optional<Date> date) {
    return format(utcFormatter(), fmt, date);
}

std::string SystemUtils::stringNoUTCDateByFormatString(const std::optional<std::string>& fmt, std::optional<Date> date) {
    return format(localFormatter(), fmt, date);
}

std::optional<Date> SystemUtils::dateFromString(const std::string& text, const std::string& fmt) {
    auto& shared = parsingFormatter();
    std::lock_guard lock(shared.mutex);
    // The format is set under the lock on every call, so concurrent parses with different formats
    // each get their own.
    shared.formatter.setDateFormat(fmt);
    return shared.formatter.dateFromString(text);
}

int SystemUtils::compareOneDay(Date first, Date second) {
    // The local calendar days are compared as they are: a round trip through day text fails in a
    // zone where that day's midnight does not exist.
    const auto localDay = [](Date date) {
        // The date is floored to whole seconds before conversion, so an instant just before
        // midnight is never rounded into the next day.
        const std::time_t seconds = std::chrono::system_clock::to_time_t(std::chrono::floor<std::chrono::seconds>(date));
        std::tm local{};
        localtime_r(&seconds, &local);
        return std::tuple(local.tm_year, local.tm_mon, local.tm_mday);
    };
    const auto firstDay = localDay(first);
    const auto secondDay = localDay(second);
    // Tuples compare year first, then month, then day.
    if (firstDay > secondDay) return 1;
    if (firstDay < secondDay) return -1;
    return 0;
}

std::optional<std::string> SystemUtils::decodeFromPercentEscapeString(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        unsigned value = 0;
        // An escape needs two characters after the percent sign. For example, in "a%4" i is 1, and
        // 1 + 2 >= 3 refuses it.
        if (i + 2 >= text.size()) {
            return std::nullopt;  // an escape cut off at the end
        }
        // from_chars in base 16 accepts no sign or prefix, and end must land exactly two
        // characters on, so "%4G" is refused.
        auto [end, error] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        if (error != std::errc() || end != text.data() + i + 3) {
            return std::nullopt;
        }
        out += static_cast<char>(value);
        i += 2;
    }
    // The decoded bytes must be valid UTF-8: "%C3%A9" passes, while a lone "%FF" gives nullopt.
    if (!isValidUtf8(out)) {
        return std::nullopt;
    }
    return out;
}

void SystemUtils::setDocumentPath(std::filesystem::path path) {
    std::lock_guard lock(documentPathMutex);
    documentFolder = std::move(path);
}

std::filesystem::path SystemUtils::documentPath() {
    std::lock_guard lock(documentPathMutex);
    return documentFolder;
}

std::filesystem::path SystemUtils::mideaFilePath() { return documentPath() / "midea"; }

std::optional<std::filesystem::path> SystemUtils::mideaFilePathForFileName(const std::optional<std::string>& name) {
    // Refuses an empty name, ".", ".." and any name with a slash, so the result names an entry
    // directly inside the media folder.
    if (!name || name->empty() || *name == "." || *name == ".." || name->find('/') != std::string::npos) {
        return std::nullopt;
    }
    return mideaFilePath() / *name;
}

std::optional<std::filesystem::path> SystemUtils::createMediaFile() {
    // A folder of the user's own: what another account left at its name is set aside.
    std::string why;
    const auto folder = PrivateFiles::ownSubfolder(mideaFilePath(), &why);
    // On failure the reason from ownSubfolder is only logged; the caller just gets nullopt.
    if (!folder) {
        spdlog::error("SystemUtils createMediaFile error:{}", why);
    }
    return folder;
}

bool SystemUtils::applicationIsFirstNewSetupRun(UserDefaults& defaults) {
    // Every caller shares the one static tester, and the mutex keeps two first calls from both
    // reading the stored flag as unset.
    static std::mutex mutex;
    static FirstRunTest test;
    std::lock_guard lock(mutex);
    return test.applicationIsFirstNewSetupRun(defaults);
}

std::string SystemUtils::programVersion() { return BRIARTON_VERSION; }

bool FirstRunTest::applicationIsFirstNewSetupRun(UserDefaults& defaults) {
    // The first call reads the flag, taking true when none is stored, and then stores false. Later
    // calls return the cached answer, so the whole run sees the same value.
    if (!answer_) {
        answer_ = defaults.boolForKey(kKey).value_or(true);
        // A failed store only logs a warning: this run's answer stays the same, but a later launch
        // may read true again.
        if (!defaults.setObject(kKey, false)) {
            spdlog::warn("SystemUtils: the first-run flag could not be stored");
        }
    }
    return *answer_;
}

}  // namespace briarton
