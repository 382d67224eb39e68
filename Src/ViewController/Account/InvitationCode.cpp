/*
 * Decodes the text of an invitation QR code into a list of single-pair records, and tests such a
 * list for the house-invitation code. percentDecoded turns the %XX escapes into bytes and accepts
 * the result only if it is valid UTF-8. invitationRecords then splits the decoded text at commas,
 * and each item at its colons.
 */
#include "ViewController/Account/InvitationCode.h"

#include <algorithm>
#include <optional>

#include <QByteArray>
#include <QStringDecoder>

namespace briarton {

namespace {

// Gives the value of one hex digit in either case, or -1 for any other character, which the caller
// treats as a broken escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Strict: a "%" not followed by two hex digits, or bytes that are not UTF-8, give nothing.
std::optional<std::string> percentDecoded(const std::string& text) {
    QByteArray bytes;
    bytes.reserve(qsizetype(text.size()));
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes.append(text[i]);
            continue;
        }
        // Bounds are checked before each read, so a '%' at the end, or one with a single character
        // after it, gives -1 and fails: for "a%4" high is 4 but low is -1.
        const int high = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        // "%4F" gives 4*16+15 = 79. i += 2 lands on the second digit, and the loop's ++i then
        // moves past it.
        bytes.append(char(high * 16 + low));
        i += 2;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    // Invalid UTF-8, such as a lone %FF byte, sets hasError, and the whole text is rejected.
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return decoded.toStdString();
}

}  // namespace

Dict invitationRecords(const std::string& symbolText) {
    Dict records = Dict::array();
    const std::optional<std::string> text = percentDecoded(symbolText);
    if (!text) {
        return records;
    }
    std::size_t start = 0;
    // Because of the <=, an empty text or a trailing comma still yields one last empty item, which
    // has no colon and so adds nothing.
    while (start <= text->size()) {
        // find returns npos when no comma is left; min clips that to the text's end, so the last
        // item runs to the end.
        const std::size_t comma = std::min(text->find(',', start), text->size());
        const std::string item = text->substr(start, comma - start);
        if (const std::size_t colon = item.find(':'); colon != std::string::npos) {
            const std::size_t end = item.find(':', colon + 1);
            // For "a:b:c", colon is 1 and end is 3, so the value is "b". With no second colon the
            // value runs to the item's end, and "k:" gives an empty value.
            const std::string value = item.substr(colon + 1, end == std::string::npos ? std::string::npos : end - colon - 1);
            Dict record = Dict::object();
            record[item.substr(0, colon)] = value;
            records.push_back(std::move(record));
        }
        start = comma + 1;
    }
    return records;
}

bool isHouseInvitation(const Dict& records) {
    for (const Dict& record : records) {
        // Values from invitationRecords are strings, so the comparison is with the string "1004";
        // records that are not objects are skipped.
        if (record.is_object() && record.contains("invokeCode") && record["invokeCode"] == "1004") {
            return true;
        }
    }
    return false;
}

}  // namespace briarton
