#include "Communication/LogRedactor.h"

#include "Communication/ReplyParser.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace briarton::LogRedactor {

namespace {

constexpr std::array<std::string_view, 8> kSecretKeys = {
    "token", "password", "userPassword", "oldPassword", "newPassword",
    "checkCode", "access_token", "client_secret"};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

bool isSecret(std::string_view key, std::initializer_list<std::string_view> extra) {
    const auto matches = [&](std::string_view secret) { return equalsIgnoringCase(key, secret); };
    return std::any_of(kSecretKeys.begin(), kSecretKeys.end(), matches) ||
           std::any_of(extra.begin(), extra.end(), matches);
}

// The length of the secret key that starts at text[at], when one does and ends before "terminator".
std::size_t secretKeyAt(std::string_view text, std::size_t at, char terminator,
                        std::initializer_list<std::string_view> extra) {
    // No secret key is long; looking further would make long replies slow to scan.
    constexpr std::size_t kLongestKey = 40;
    if (at >= text.size()) {
        return 0;
    }
    const std::size_t length = text.substr(at, kLongestKey).find(terminator);
    if (length == std::string_view::npos || length == 0) {
        return 0;
    }
    return isSecret(text.substr(at, length), extra) ? length : 0;
}

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Only called on values within ReplyParser::kMaxDepth, so the recursion is bounded.
void redactInPlace(Dict& value, std::initializer_list<std::string_view> extra) {
    if (value.is_object()) {
        for (auto& [key, member] : value.items()) {
            if (isSecret(key, extra) && !member.is_null()) {
                member = kMask;
            } else {
                redactInPlace(member, extra);
            }
        }
    } else if (value.is_array()) {
        for (auto& element : value) {
            redactInPlace(element, extra);
        }
    }
}

constexpr const char* kTooDeep = "(nested too deeply to log)";

std::string dumpForLog(const Dict& value) {
    return value.dump(-1, ' ', false, Dict::error_handler_t::replace);
}

}  // namespace

// Written by hand rather than with std::regex, whose recursion overflows the stack on long replies.
std::string redactQuery(std::string_view text, std::initializer_list<std::string_view> extraKeys) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const bool atBoundary = i == 0 || text[i - 1] == '?' || text[i - 1] == '&' || text[i - 1] == ';' ||
                                isSpace(text[i - 1]);
        const std::size_t keyLength = atBoundary ? secretKeyAt(text, i, '=', extraKeys) : 0;
        if (keyLength == 0) {
            out += text[i++];
            continue;
        }
        out.append(text.substr(i, keyLength + 1));
        out += kMask;
        i += keyLength + 1;
        while (i < text.size() && text[i] != '&' && text[i] != '#' && !isSpace(text[i])) {
            ++i;
        }
    }
    return out;
}

std::string redactText(std::string_view text, std::initializer_list<std::string_view> extraKeys) {
    // Read as the requests read a reply: one reader decides what a reply may be.
    Dict parsed = ReplyParser::parse(text);
    if (parsed.is_structured()) {
        redactInPlace(parsed, extraKeys);
        return dumpForLog(parsed);
    }
    // Refused. A text nested past the limit is logged as only that; any other (not JSON, broken
    // JSON, a lone value) has its "key": "value" members and key=value pairs masked by pattern.
    if (!ReplyParser::withinDepth(text)) {
        return kTooDeep;
    }
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t keyLength = text[i] == '"' ? secretKeyAt(text, i + 1, '"', extraKeys) : 0;
        std::size_t j = i + keyLength + 2;
        while (keyLength > 0 && j < text.size() && isSpace(text[j])) {
            ++j;
        }
        if (keyLength == 0 || j >= text.size() || text[j] != ':') {
            out += text[i++];
            continue;
        }
        ++j;
        while (j < text.size() && isSpace(text[j])) {
            ++j;
        }
        if (j >= text.size() || text[j] != '"') {
            out += text[i++];
            continue;
        }
        out.append(text.substr(i, j - i));
        out += '"';
        out += kMask;
        out += '"';
        for (++j; j < text.size() && text[j] != '"'; ++j) {
            if (text[j] == '\\') {
                ++j;
            }
        }
        i = j + 1;
    }
    return redactQuery(out, extraKeys);
}

std::string redactDict(const Dict& dict, std::initializer_list<std::string_view> extraKeys) {
    if (!ReplyParser::withinDepth(dict)) {
        return kTooDeep;
    }
    Dict copy = dict;
    redactInPlace(copy, extraKeys);
    return dumpForLog(copy);
}

}  // namespace briarton::LogRedactor
