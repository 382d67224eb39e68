// Arbitrary text as the content of a scanned QR code, read as a house invitation: whatever the
// code holds, the records are single pairs of text without the item separators, always writable as
// JSON, and escaping every byte of a text without escapes changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "ViewController/Account/InvitationCode.h"

namespace {

[[noreturn]] void fault(const char* what, const std::string& text) {
    fprintf(stderr, "invitation_text_fuzz: %s: %s\n", what, text.c_str());
    __builtin_trap();
}

std::string escapedBytes(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string escaped;
    for (const unsigned char c : text) {
        escaped += '%';
        escaped += digits[c >> 4];
        escaped += digits[c & 15];
    }
    return escaped;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const briarton::Dict records = briarton::invitationRecords(text);
    if (!records.is_array()) {
        fault("records that are no list", text);
    }
    for (const auto& record : records) {
        if (!record.is_object() || record.size() != 1 || !record.begin().value().is_string()) {
            fault("a record that is no single pair of texts", text);
        }
        const std::string key = record.begin().key();
        const std::string value = record.begin().value().get<std::string>();
        if (key.find_first_of(",:") != std::string::npos || value.find_first_of(",:") != std::string::npos) {
            fault("a record that holds an item separator", text);
        }
    }
    // Throws, and so fails, on text that is not UTF-8.
    (void)records.dump();
    (void)briarton::isHouseInvitation(records);
    if (text.find('%') == std::string::npos && briarton::invitationRecords(escapedBytes(text)) != records) {
        fault("escaping every byte changed the records", text);
    }
    return 0;
}
