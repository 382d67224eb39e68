/*
 * Reads the store lookup service's reply and checks its store address before it is opened.
 * readStoreLookup drops short replies by their character count, parses the rest with ReplyParser,
 * and takes the version and the optional trackViewUrl of the first result. storePageAddress
 * accepts only a strict http or https address that has a host and no user information.
 */
#include "Platform/Qt/StoreLookup.h"

#include <cstddef>

#include "Communication/ReplyParser.h"
#include "Foundation/DictionaryExtra.h"

namespace briarton {

namespace {

// The comparison is <=, so a reply of exactly 200 characters is dropped too.
constexpr std::size_t kShortestReply = 200;

std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (const char byte : text) {
        // Every UTF-8 character has one byte that is no continuation byte.
        count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

}  // namespace

std::optional<StoreRelease> readStoreLookup(std::string_view reply) {
    if (characterCount(reply) <= kShortestReply) {
        return std::nullopt;
    }
    const Dict lookup = ReplyParser::parse(reply);
    if (!lookup.is_object()) {
        return std::nullopt;
    }
    const auto results = lookup.find("results");
    if (results == lookup.end() || !results->is_array() || results->empty()) {
        return std::nullopt;
    }
    // Only the first result is read; any later ones are ignored.
    const Dict& newest = results->front();
    const auto version = textForKey(newest, "version");
    if (!version) {
        return std::nullopt;
    }
    // A missing trackViewUrl still yields a release, with no page to open.
    return StoreRelease{*version, textForKey(newest, "trackViewUrl")};
}

std::optional<QUrl> storePageAddress(const std::string& trackViewUrl) {
    const QUrl address(QString::fromStdString(trackViewUrl), QUrl::StrictMode);
    // The scheme is lowered so that an address starting with "HTTPS" also passes.
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != u"http" && scheme != u"https") || address.host().isEmpty() ||
        !address.userInfo().isEmpty()) {
        return std::nullopt;
    }
    return address;
}

}  // namespace briarton
