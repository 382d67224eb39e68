#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace briarton {

// The door-frame key: exactly 16 bytes, the same for every controller and both directions.
using DoorKey = std::array<std::uint8_t, 16>;

// AES-128 in ECB mode without padding, the cipher of the door frames. Each 16-byte block is
// encrypted on its own; nothing is added or removed. A key of any other length than 16 bytes is
// refused, never padded: a short key is a misconfiguration that padding would only hide.
// Keys and plain text never reach the log.
class DoorCipherAES {
public:
    static constexpr std::size_t kBlockSize = 16;

    static std::optional<std::vector<std::uint8_t>> encryptData(std::span<const std::uint8_t> data,
                                                                std::span<const std::uint8_t> key);
    static std::optional<std::vector<std::uint8_t>> decryptData(std::span<const std::uint8_t> data,
                                                                std::span<const std::uint8_t> key);

    // The same on a buffer of whole blocks, in place; false (with a log line) on failure.
    [[nodiscard]] static bool encryptInPlace(std::span<std::uint8_t> blocks, const DoorKey& key);
    [[nodiscard]] static bool decryptInPlace(std::span<std::uint8_t> blocks, const DoorKey& key);
};

}  // namespace briarton
