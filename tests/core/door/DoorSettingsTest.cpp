/*
 * Checks DoorSettings::fromText across good and bad inputs. Key text must be exactly 32 hex digits
 * in either case. The password can be decimal or 0x-prefixed hex and must fit in 32 bits. Usable
 * cases must give the test key and the expected password; the others only need doorKey() to be
 * empty.
 */
#include <gtest/gtest.h>

#include "Door/device/DoorSettings.h"
#include "core/door/DoorTestBytes.h"

namespace briarton {
namespace {

TEST(DoorSettings, ReadsTheKeyAndPasswordOrRefusesBoth) {
    struct Case {
        const char* name;
        const char* key;
        const char* password;
        bool usable;
        std::uint32_t expectedPassword;
    };
    // 305419896 in decimal is 0x12345678. 4294967296 is 2^32, one past the largest 32-bit value.
    // The short, long and odd-count keys have 30, 34 and 31 digits.
    const Case cases[] = {
        {"hex key, decimal password", "009e604a6e419cd6a010ed980eea3d8a", "305419896", true, 0x12345678},
        {"upper-case key, hex password", "00CF3BA3E3CC6CC2887CA4115725F521", "0x12345678", true, 0x12345678},
        {"key too short", "000102030405060708090a0b0c0d0e", "1", false, 0},
        {"key too long", "009e604a6e419cd6a010ed980eea3d8a10", "1", false, 0},
        {"key not hex", "000102030405060708090a0b0c0d0eZZ", "1", false, 0},
        {"odd digit count", "000102030405060708090a0b0c0d0e0", "1", false, 0},
        {"no key configured", "", "1", false, 0},
        {"password not a number", "009e604a6e419cd6a010ed980eea3d8a", "12ab", false, 0},
        {"password over 32 bits", "009e604a6e419cd6a010ed980eea3d8a", "4294967296", false, 0},
        {"no password configured", "009e604a6e419cd6a010ed980eea3d8a", "", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Parsing never fails outright; unusable input shows up only as an empty doorKey().
        const auto settings = DoorSettings::fromText(c.key, c.password);
        const auto key = settings.doorKey();
        EXPECT_EQ(key.has_value(), c.usable);
        // The password is compared only when the key is usable; the other cases make no claim
        // about devicePassword.
        if (c.usable) {
            EXPECT_EQ(*key, test::kTestDoorKey);
            EXPECT_EQ(settings.devicePassword, c.expectedPassword);
        }
    }
}

}  // namespace
}  // namespace briarton
