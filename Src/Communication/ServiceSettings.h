#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "Foundation/Dict.h"

namespace briarton {

// Everything about the community server that would otherwise be compiled in. The defaults are the
// shipped values; a deployment or a test replaces them from a JSON file or in code.
struct ServiceSettings {
    // "http://<host>:8080/backend": every action path is appended to it as it stands.
    std::string serverBase = "http://127.0.0.1:8080/backend";
    // The shop-token grant and the shop and activity pages live on the same host, other ports.
    std::string shopTokenBase = "https://127.0.0.1:7778";
    std::string webBase = "http://127.0.0.1:7777";
    // The operator's own pages (the about page, the registration terms); empty: they are on webBase.
    std::string operatorSiteBase;

    std::chrono::milliseconds requestTimeout{10'000};
    std::chrono::milliseconds uploadTimeout{60'000};
    // Time-outs outside this range are refused when settings are read: 0 or a huge value would
    // leave a stalled server holding a worker for ever.
    static constexpr std::chrono::milliseconds kShortestTimeout{1'000};
    static constexpr std::chrono::milliseconds kLongestTimeout{300'000};
    // Far beyond any deployment's settings file.
    static constexpr std::size_t kLargestFile = 1024 * 1024;

    // The longest reply read; the largest honest reply is a page of a list.
    std::size_t maxReplyBytes = 4 * 1024 * 1024;

    // A CA bundle to trust instead of the system's, e.g. for a server with a private certificate.
    // Certificates are verified either way.
    std::optional<std::filesystem::path> caFile;

    // The fixed credentials of the shop-token grant.
    std::string shopGrantPassword = "pelk7";
    std::string shopClientId = "qzv";
    std::string shopClientSecret = "qzv";

    // The fixed text at the end of every door record's identifier; the server knows it, so every
    // build that talks to one server must keep the same text.
    std::string doorRecordIdText = "BRTN-DOOR";

    // The base of the operator's own pages.
    const std::string& operatorSite() const { return operatorSiteBase.empty() ? webBase : operatorSiteBase; }

    // Keys of the JSON object: "serverBase", "shopTokenBase", "webBase", "operatorSiteBase", "requestTimeoutMs",
    // "uploadTimeoutMs", "maxReplyBytes", "caFile", "shopGrantPassword", "shopClientId", "shopClientSecret",
    // "doorRecordIdText".
    // Absent keys keep their current value; a key of the wrong type or out of range is logged and
    // ignored.
    void apply(const Dict& values);

    // The defaults overridden by the file; nothing (and a log line) when it is no readable regular
    // file of at most kLargestFile bytes or holds no JSON object.
    static std::optional<ServiceSettings> fromFile(const std::filesystem::path& file);
};

}  // namespace briarton
