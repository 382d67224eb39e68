#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <QUrl>

namespace briarton {

// The app's newest release as the store's lookup service describes it.
struct StoreRelease {
    std::string version;
    std::optional<std::string> trackViewUrl;  // the release's store page
};

// The lookup service's reply, read: the first of its "results", when it has a version. Nothing for
// a text of 200 characters or fewer (the service's answer for an app it does not know), for text
// that is no JSON object, or for empty results.
std::optional<StoreRelease> readStoreLookup(std::string_view reply);

// The store page to open for an address from a lookup reply: only a web address (http or https,
// with a host), as anything else could start a program of the desktop's choosing.
std::optional<QUrl> storePageAddress(const std::string& trackViewUrl);

}  // namespace briarton
