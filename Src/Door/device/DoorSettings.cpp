/*
 * Turns two text settings, a hexadecimal key and a device password, into DoorSettings. fromText
 * stores both fields only when both parse; otherwise it logs which one failed and keeps the
 * defaults. doorKey then accepts the stored key only at exactly 16 bytes.
 */
#include "Door/device/DoorSettings.h"

#include <algorithm>
#include <charconv>

#include <spdlog/spdlog.h>

#include "Foundation/StringExtra.h"

namespace briarton {

namespace {

// Text of odd length is refused. Each pair of digits gives one byte, high digit first, so "A0"
// yields 0xA0. Empty text yields an empty vector.
std::optional<std::vector<std::uint8_t>> bytesFromHex(std::string_view text) {
    if (text.size() % 2 != 0) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const auto high = StringExtra::hexDigitValue(text[i]);
        const auto low = StringExtra::hexDigitValue(text[i + 1]);
        if (!high || !low) {
            return std::nullopt;
        }
        out.push_back(static_cast<std::uint8_t>(*high << 4 | *low));
    }
    return out;
}

// A 0x or 0X prefix switches to base 16, so "0x1F" and "31" both give 31. Empty text, trailing
// characters and values wider than 32 bits all fail.
std::optional<std::uint32_t> numberFromText(std::string_view text) {
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<DoorKey> DoorSettings::doorKey() const {
    if (key.size() != DoorKey{}.size()) {
        return std::nullopt;
    }
    DoorKey out;
    std::copy(key.begin(), key.end(), out.begin());
    return out;
}

DoorSettings DoorSettings::fromText(std::string_view keyHex, std::string_view password) {
    DoorSettings settings;
    // When only the key text is empty, its empty byte vector still counts as parsed and is stored,
    // and doorKey later refuses it.
    if (keyHex.empty() && password.empty()) {
        spdlog::warn("the door settings {} and {} are not set: no door opens (see the README)", kKeySetting,
                     kPasswordSetting);
        return settings;
    }
    const auto key = bytesFromHex(keyHex);
    const auto number = numberFromText(password);
    // The values themselves stay out of the log.
    if (!key) {
        spdlog::error("the door-frame key setting is not hexadecimal text");
    }
    if (!number) {
        spdlog::error("the door device password setting is not a 32-bit number");
    }
    if (key && number) {
        settings.key = *key;
        settings.devicePassword = *number;
    }
    return settings;
}

}  // namespace briarton
