#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Door/device/DoorCipherAES.h"

namespace briarton {

// The two secrets shared with the door controllers in service: the door-frame key and the device
// password. They are settings, never compiled in, and never logged. Without a configured key of
// exactly 16 bytes no door is opened.
struct DoorSettings {
    // The user-defaults keys under which the app keeps them: the key as 32 hexadecimal digits, the
    // password as a decimal number or as hexadecimal digits after "0x".
    static constexpr std::string_view kKeySetting = "DoorFrameKey";
    static constexpr std::string_view kPasswordSetting = "DoorDevicePassword";

    std::vector<std::uint8_t> key;
    std::uint32_t devicePassword = 0;

    // The key when it is exactly 16 bytes.
    std::optional<DoorKey> doorKey() const;

    // Reads the two settings' texts. Text that is not a key or a password leaves the key empty,
    // so that opening is refused rather than attempted with a wrong secret.
    static DoorSettings fromText(std::string_view keyHex, std::string_view password);
};

}  // namespace briarton
