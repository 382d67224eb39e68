#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "Door/device/DoorCipherAES.h"

namespace briarton::test {

// "AA 55 10 ..." to bytes; spaces are ignored.
inline std::vector<std::uint8_t> bytesFromHex(std::string_view text) {
    std::vector<std::uint8_t> out;
    int high = -1;
    for (const char c : text) {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else continue;
        if (high < 0) {
            high = v;
        } else {
            out.push_back(static_cast<std::uint8_t>(high << 4 | v));
            high = -1;
        }
    }
    return out;
}

// The key of the tests: 00 01 02 ... 0F. Not the key of any controller in service.
inline constexpr DoorKey kTestDoorKey{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
inline constexpr std::uint32_t kTestPassword = 0x12345678;
inline constexpr std::uint32_t kTestDevice = 0x00A1B2C3;

// The open command of the tests at 2015-03-07 14:05:09, and the controller's reply (status 0,
// battery 0x64) as the simulated controller builds it.
inline constexpr std::string_view kGoldenOpenFrame = "AA 55 10 BF 45 1B CA FC A7 05 0E 59 97 1F B0 44 8F 92 28";
inline constexpr std::string_view kGoldenOpenPlain = "1B FF F0 12 34 56 78 00 A1 B2 C3 3C CE E1 49 86";
inline constexpr std::string_view kGoldenReplyFrame = "55 AA 10 FF 2A E1 47 35 F6 3F 31 64 1E A3 85 7A 58 1B E5";
inline constexpr std::string_view kGoldenReplyPlain = "1B FF F0 12 34 56 78 00 A1 B2 C3 00 64 00 00 B8";

}  // namespace briarton::test
