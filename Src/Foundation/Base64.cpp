/*
 * Wraps OpenSSL's EVP block coders for padded Base64 without line breaks. decode checks the length
 * and where padding sits, then trims the zero bytes the padding leaves.
 */
#include "Foundation/Base64.h"

#include <openssl/evp.h>

namespace briarton::Base64 {

std::string encode(std::string_view bytes) {
    // Four characters per started three-byte group: 5 bytes give 8 characters.
    std::string out(4 * ((bytes.size() + 2) / 3), '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                        reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

std::optional<std::string> decode(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    // Any '=' before the final one or two marks padding in the middle.
    const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
    if (text.substr(0, text.size() - padding).find('=') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string out(3 * (text.size() / 4), '\0');
    // EVP_DecodeBlock refuses characters outside the alphabet but keeps the padding's zero bytes.
    const int written = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                        reinterpret_cast<const unsigned char*>(text.data()),
                                        static_cast<int>(text.size()));
    if (written < 0) {
        return std::nullopt;
    }
    // A text ending in one '=' decodes to 3 bytes in its last group and keeps 2.
    out.resize(static_cast<std::size_t>(written) - padding);
    return out;
}

}  // namespace briarton::Base64
