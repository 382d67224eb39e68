/*
 * Wraps the door cipher under a key of its own, with Base64 around it, and builds each method on
 * the one below it. Encryption turns the text's bytes into a sealed block and then into Base64
 * text, and the data form returns that text's bytes. Decryption runs the chain in reverse: Base64
 * decode, cipher, UTF-8 check, then JSON parse. Any failing step ends the chain with nothing.
 */
#include "Door/device/AESenAndDe.h"

#include "Foundation/Base64.h"

namespace briarton {

namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Serialising a JSON string throws on bytes that are not valid UTF-8, so the text is wrapped in
// one and dumped to test it; the dump itself is thrown away.
bool isUtf8(std::string_view text) {
    try {
        (void)Dict(std::string(text)).dump();
        return true;
    } catch (const nlohmann::json::exception&) {
        return false;
    }
}

}  // namespace

// Any other length leaves key_ empty, and the empty checks in the two base methods then refuse
// every operation built on them.
AESenAndDe::AESenAndDe(std::string_view key) {
    if (key.size() == DoorCipherAES::kBlockSize) {
        key_.assign(key.begin(), key.end());
    }
}

std::optional<std::string> AESenAndDe::En_AESandBase64EnToString(std::string_view text) const {
    if (key_.empty()) {
        return std::nullopt;
    }
    const auto sealed = DoorCipherAES::encryptData(bytesOf(text), key_);
    if (!sealed) {
        return std::nullopt;
    }
    return Base64::encode(std::string_view(reinterpret_cast<const char*>(sealed->data()), sealed->size()));
}

std::optional<std::vector<std::uint8_t>> AESenAndDe::En_AESandBase64ToData(std::string_view text) const {
    const auto base64 = En_AESandBase64EnToString(text);
    if (!base64) {
        return std::nullopt;
    }
    // These are the bytes of the Base64 characters, not the raw cipher output.
    return std::vector<std::uint8_t>(base64->begin(), base64->end());
}

std::optional<std::vector<std::uint8_t>> AESenAndDe::De_Base64andAESToData(std::string_view base64) const {
    const auto sealed = Base64::decode(base64);
    if (key_.empty() || !sealed) {
        return std::nullopt;
    }
    return DoorCipherAES::decryptData(bytesOf(*sealed), key_);
}

std::optional<std::string> AESenAndDe::De_Base64andAESDeToString(std::string_view base64) const {
    const auto bytes = De_Base64andAESToData(base64);
    if (!bytes) {
        return std::nullopt;
    }
    std::string text(bytes->begin(), bytes->end());
    if (!isUtf8(text)) {
        return std::nullopt;
    }
    return text;
}

std::optional<Dict> AESenAndDe::De_Base64andAESToDictionary(std::string_view base64) const {
    const auto text = De_Base64andAESDeToString(base64);
    if (!text) {
        return std::nullopt;
    }
    // With no callback and exceptions off, bad JSON yields a discarded value instead of a throw.
    Dict parsed = Dict::parse(*text, nullptr, false);
    if (parsed.is_discarded()) {
        return std::nullopt;
    }
    return parsed;
}

}  // namespace briarton
