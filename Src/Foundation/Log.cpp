#include "Foundation/Log.h"

#include <mutex>
#include <system_error>

#include <spdlog/sinks/stdout_color_sinks.h>

#include "Foundation/PrivateFiles.h"

namespace briarton::Log {

namespace {

void install(std::vector<spdlog::sink_ptr> sinks) {
    auto logger = std::make_shared<spdlog::logger>("briarton", sinks.begin(), sinks.end());
    logger->set_level(spdlog::level::trace);
    logger->flush_on(spdlog::level::info);
    spdlog::set_default_logger(std::move(logger));
}
std::mutex pageLinesMutex;
std::unique_ptr<PageLineLimit> pageLines;
}  // namespace

void fromPage(spdlog::level::level_enum level, std::string_view text) {
    PageLineLimit::Admitted admitted;
    {
        const std::lock_guard lock(pageLinesMutex);
        if (!pageLines) {
            pageLines = std::make_unique<PageLineLimit>();
        }
        admitted = pageLines->admit(text);
    }
    if (admitted.note) {
        spdlog::warn("{}", *admitted.note);
    }
    if (admitted.line) {
        spdlog::log(level, "{}", *admitted.line);
    }
}

void limitPageLines(std::unique_ptr<PageLineLimit> limit) {
    const std::lock_guard lock(pageLinesMutex);
    pageLines = std::move(limit);
}

void setupConsole() { install({std::make_shared<spdlog::sinks::stderr_color_sink_mt>()}); }

bool setup(const std::filesystem::path& folder) { return setup(folder, BoundedDailyFileSink::Limits{}); }

bool setup(const std::filesystem::path& folder, const BoundedDailyFileSink::Limits& limits) {
    std::vector<spdlog::sink_ptr> sinks{std::make_shared<spdlog::sinks::stderr_color_sink_mt>()};
    // The logs keep thirty days of replies, with the user's phone number, name and address: they
    // are for this user's eyes only, never in a folder another account keeps or may write (or leads
    // to, by a link it left in the data folder). What such an account left there is set aside, and
    // the logs go into a folder of the user's own.
    std::string why;
    const std::optional<std::filesystem::path> own = PrivateFiles::ownSubfolder(folder, &why);
    if (!own) {
        install(std::move(sinks));
        spdlog::error("Log: no log files are kept: {}", why);
        return false;
    }
    try {
        sinks.push_back(std::make_shared<BoundedDailyFileSink>(*own, limits));
    } catch (const spdlog::spdlog_ex& e) {
        install(std::move(sinks));
        spdlog::error("Log: cannot write log files in {}: {}", folder.string(), e.what());
        return false;
    }
    install(std::move(sinks));
    return true;
}

}  // namespace briarton::Log
