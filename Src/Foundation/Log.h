#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include <spdlog/spdlog.h>

#include "Foundation/BoundedDailyFileSink.h"
#include "Foundation/PageLineLimit.h"

namespace briarton {

// The levelled logger: a console sink and a file sink that starts a new file every day and keeps
// the last 30, each line, each day and the whole folder bounded (BoundedDailyFileSink), since lines
// carry what pages and servers send; lines that pages cause pass a limit of their own first
// (PageLineLimit). Verbose is spdlog's trace level.
namespace Log {

// Console only; what tests and tools get unless they set up files.
void setupConsole();

// Console and daily files "briarton_<date>.log" in the folder, which is created when missing.
// Returns false when the folder cannot be used; the console logger works either way.
bool setup(const std::filesystem::path& folder);
bool setup(const std::filesystem::path& folder, const BoundedDailyFileSink::Limits& limits);

// A line that a web page caused (its console, a command or call it made), logged at that level
// within the limit of page lines, so that a page cannot crowd out the app's own lines.
void fromPage(spdlog::level::level_enum level, std::string_view text);
// The limit that page lines pass from now on; a test hands one with its own clock.
void limitPageLines(std::unique_ptr<PageLineLimit> limit);

// Whether verbose lines are written; a line whose arguments cost something is built only then
// (spdlog's macros evaluate their arguments before looking at the level).
inline bool verbose() { return spdlog::default_logger_raw()->should_log(spdlog::level::trace); }

}  // namespace Log

}  // namespace briarton

// Verbose logging of a source file and a method, as the managers and requests log their calls.
#define BRIARTON_LOG_VERBOSE(...)         \
    do {                                  \
        if (::briarton::Log::verbose()) { \
            SPDLOG_TRACE(__VA_ARGS__);    \
        }                                 \
    } while (false)
