#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Door/device/DoorCipherAES.h"
#include "Foundation/Dict.h"

namespace briarton {

// The door cipher under a key of its own, with Base64 around it, for texts exchanged outside the
// door frames. The key is a setting (kKeySetting, 16 characters), never compiled in. Like the door
// frames the cipher adds no padding: a text whose UTF-8 bytes are not whole 16-byte blocks, or a
// Base64 text whose bytes are not, is refused (nothing comes back).
class AESenAndDe {
public:
    static constexpr std::string_view kKeySetting = "TextCipherKey";

    // A key of any other length than 16 characters refuses every operation.
    explicit AESenAndDe(std::string_view key);

    std::optional<std::string> En_AESandBase64EnToString(std::string_view text) const;
    std::optional<std::vector<std::uint8_t>> En_AESandBase64ToData(std::string_view text) const;
    std::optional<std::vector<std::uint8_t>> De_Base64andAESToData(std::string_view base64) const;
    // Also nothing when the decrypted bytes are not UTF-8 text.
    std::optional<std::string> De_Base64andAESDeToString(std::string_view base64) const;
    // Also nothing when the decrypted text is not JSON.
    std::optional<Dict> De_Base64andAESToDictionary(std::string_view base64) const;

private:
    std::vector<std::uint8_t> key_;
};

}  // namespace briarton
