/*
 * Overrides service settings from a JSON object, key by key. Each recognised key is applied only
 * when its type and range fit. A rejected key is logged and keeps its current value, without
 * stopping the other keys. fromFile reads the object with a size limit and applies it over the
 * defaults.
 */
#include "Communication/ServiceSettings.h"

#include <cstdint>
#include <limits>

#include <spdlog/spdlog.h>

#include "Foundation/SmallFile.h"

namespace briarton {

namespace {

template <class Apply>
void applyKey(const Dict& values, const char* key, Dict::value_t type, Apply apply) {
    const auto it = values.find(key);
    if (it == values.end()) {
        return;
    }
    // An absent key is silent. For unsigned numbers a non-negative signed integer also matches, so
    // 5 passes however it is held, while -5 and 5.0 are refused.
    const bool typeMatches = it->type() == type ||
                             (type == Dict::value_t::number_unsigned && it->is_number_integer() && *it >= 0);
    if (!typeMatches) {
        spdlog::warn("ServiceSettings: ignoring \"{}\": wrong type", key);
        return;
    }
    apply(*it);
}

}  // namespace

void ServiceSettings::apply(const Dict& values) {
    if (!values.is_object()) {
        spdlog::warn("ServiceSettings: settings are not a JSON object");
        return;
    }
    const auto text = [&](const char* key, std::string& target) {
        applyKey(values, key, Dict::value_t::string, [&](const Dict& v) { target = v.get<std::string>(); });
    };
    const auto millis = [&](const char* key, std::chrono::milliseconds& target) {
        applyKey(values, key, Dict::value_t::number_unsigned, [&](const Dict& v) {
            const auto value = v.get<std::uint64_t>();
            // Both bounds are inclusive: 1000 and 300000 are taken, while 500 or 0 is logged and
            // the previous time-out stays.
            if (value < static_cast<std::uint64_t>(kShortestTimeout.count()) ||
                value > static_cast<std::uint64_t>(kLongestTimeout.count())) {
                spdlog::warn("ServiceSettings: ignoring \"{}\": {} ms is outside {} to {} ms", key, value,
                             kShortestTimeout.count(), kLongestTimeout.count());
                return;
            }
            target = std::chrono::milliseconds(static_cast<long long>(value));
        });
    };
    text("serverBase", serverBase);
    text("shopTokenBase", shopTokenBase);
    text("webBase", webBase);
    text("operatorSiteBase", operatorSiteBase);
    millis("requestTimeoutMs", requestTimeout);
    millis("uploadTimeoutMs", uploadTimeout);
    applyKey(values, "maxReplyBytes", Dict::value_t::number_unsigned, [&](const Dict& v) {
        // Below a kilobyte not even an error reply fits.
        const auto value = v.get<std::uint64_t>();
        // The upper bound keeps the value within 32 bits before it is narrowed to size_t; 512 is
        // refused by the lower one.
        if (value < 1024 || value > std::numeric_limits<std::uint32_t>::max()) {
            spdlog::warn("ServiceSettings: ignoring \"maxReplyBytes\": {} is out of range", value);
            return;
        }
        maxReplyBytes = static_cast<std::size_t>(value);
    });
    // This is applied directly because the target is an optional path, which the text helper's
    // string reference cannot take.
    applyKey(values, "caFile", Dict::value_t::string, [&](const Dict& v) { caFile = v.get<std::string>(); });
    text("shopGrantPassword", shopGrantPassword);
    text("shopClientId", shopClientId);
    text("shopClientSecret", shopClientSecret);
    text("doorRecordIdText", doorRecordIdText);
}

std::optional<ServiceSettings> ServiceSettings::fromFile(const std::filesystem::path& file) {
    std::string error;
    const std::optional<Dict> values = readJsonObjectFile(file, kLargestFile, &error);
    if (!values) {
        spdlog::error("ServiceSettings: {}", error);
        return std::nullopt;
    }
    ServiceSettings settings;
    // A file whose keys are all rejected still yields settings: the defaults.
    settings.apply(*values);
    return settings;
}

}  // namespace briarton
