/*
 * Pins the door protocol at three levels: the AES block cipher with the test key, the payload
 * layout of every command the driver sends, and the decoding of controller replies. Payloads come
 * from DoorCommands or DoorPayload::withHeader. They are checked byte by byte through bytes, u32
 * and checksumHolds, then sealed with encodeDoorFrame. The golden bytes come from DoorTestBytes,
 * so any change to layout, time packing or encryption shows up as a byte mismatch.
 */
#include <gtest/gtest.h>

#include <string>

#include "Door/device/DoorProtocol.h"
#include "core/door/DoorTestBytes.h"

namespace briarton {
namespace {

using test::bytesFromHex;
using test::kTestDevice;
using test::kTestDoorKey;
using test::kTestPassword;

// Copies what view() exposes into a vector so it can be compared with bytes parsed from hex.
std::vector<std::uint8_t> plainOf(const DoorPayload& p) { return {p.view().begin(), p.view().end()}; }

TEST(DoorCipherAES, MatchesTheAesKnownAnswer) {
    // One 16-byte block encrypted with the test key must give exactly this block.
    const auto out = DoorCipherAES::encryptData(bytesFromHex("00112233445566778899aabbccddeeff"), kTestDoorKey);
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, bytesFromHex("69c4e0d86a7b0430d8cdb78070b4c55a"));
}

TEST(DoorCipherAES, RoundTripsWholeBlocksWithoutPadding) {
    // Plain texts ending in bytes that look like padding must come back unchanged.
    for (const auto* text : {"000102030405060708090a0b0c0d0e01", "10101010101010101010101010101010"
                                                                    "10101010101010101010101010101010"}) {
        // The first text ends in 0x01 and the second is 32 bytes of 0x10; decryption that stripped
        // padding would shorten both, and an equal sealed size shows no padding was added.
        const auto plain = bytesFromHex(text);
        const auto sealed = DoorCipherAES::encryptData(plain, kTestDoorKey);
        ASSERT_TRUE(sealed);
        EXPECT_EQ(sealed->size(), plain.size());
        EXPECT_EQ(DoorCipherAES::decryptData(*sealed, kTestDoorKey), plain);
    }
}

TEST(DoorCipherAES, RefusesKeysOfTheWrongLengthAndPartialBlocks) {
    const std::vector<std::uint8_t> block(16, 0x42);
    // Keys of 15, 17 and 0 bytes are refused; only the 16-byte test key is used successfully.
    const std::vector<std::uint8_t> shortKey(15, 1), longKey(17, 1), noKey;
    EXPECT_FALSE(DoorCipherAES::encryptData(block, shortKey));
    EXPECT_FALSE(DoorCipherAES::encryptData(block, longKey));
    EXPECT_FALSE(DoorCipherAES::decryptData(block, noKey));
    // Data of 15 bytes is not a whole block and is refused.
    EXPECT_FALSE(DoorCipherAES::encryptData(std::vector<std::uint8_t>(15, 0), kTestDoorKey));
}

TEST(DoorProtocol, OpenFrameMatchesTheGoldenBytes) {
    // 2015-03-07 14:05:09 packs to this value; DHBleTest reads the same four bytes back as that
    // date.
    const std::uint32_t time = packDoorTime({2015, 3, 7, 14, 5, 9});
    EXPECT_EQ(time, 0x3CCEE149u);
    const auto payload = DoorCommands::open(kTestDevice, kTestPassword, time);
    EXPECT_EQ(plainOf(payload), bytesFromHex(test::kGoldenOpenPlain));
    EXPECT_EQ(encodeDoorFrame(DoorFrameDirection::Command, payload, kTestDoorKey),
              bytesFromHex(test::kGoldenOpenFrame));
}

TEST(DoorProtocol, PackedTimeRoundTripsOverItsRange) {
    // The first and last instants of the range, plus a leap day.
    for (const LocalDateTime t : {LocalDateTime{2000, 1, 1, 0, 0, 0}, LocalDateTime{2015, 3, 7, 14, 5, 9},
                                  LocalDateTime{2063, 12, 31, 23, 59, 59}, LocalDateTime{2024, 2, 29, 12, 30, 0}}) {
        EXPECT_EQ(unpackDoorTime(packDoorTime(t)), t) << t.year << "-" << t.month << "-" << t.day;
    }
}

struct CommandCase {
    std::string name;
    DoorPayload payload;
    std::uint8_t command;
    std::uint8_t length;
    std::uint32_t password;
    std::uint32_t device;
    std::string arguments;  // hex of bytes 11 .. length-2
};

TEST(DoorProtocol, EveryCommandHasTheFrameLayout) {
    const std::uint8_t name4[] = {'G', 'a', 't', 'e'};
    // readDeviceInfo takes only a password, and its device field is 0xFFFFFFFF. For configure, the
    // values appear high byte first and are zero-filled to 20 bytes. For rename, byte 11 holds the
    // name length 4.
    const std::vector<CommandCase> cases = {
        {"read device info", DoorCommands::readDeviceInfo(7), 0x15, 16, 7, 0xFFFFFFFF, "00000000"},
        {"configure", DoorCommands::configDevice(1, 7, 0x0102, 0x0304, 0x05, 0x0607), 0x16, 32, 7, 1,
         "0102030405060700000000000000000000000000"},
        {"read configuration", DoorCommands::readConfig(1, 7), 0x17, 16, 7, 1, "00000000"},
        {"change password", DoorCommands::modifyPassword(1, 7, 0xCAFEBABE), 0x18, 16, 7, 1, "CAFEBABE"},
        {"rename", DoorCommands::modifyName(1, 7, name4), 0x19, 32, 7, 1, "0447617465000000000000000000000000000000"},
        {"read input", DoorCommands::readInput(1, 7), 0x1A, 16, 7, 1, "00000000"},
        {"open", DoorCommands::open(1, 7, 0x3CCEE149), 0x1B, 16, 7, 1, "3CCEE149"},
        {"close", DoorCommands::close(1, 7, 0x3CCEE149), 0x1C, 16, 7, 1, "3CCEE149"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto& p = c.payload;
        EXPECT_EQ(p.command(), c.command);
        EXPECT_EQ(p.length, c.length);
        EXPECT_EQ(p.bytes[1], 0xFF);
        EXPECT_EQ(p.bytes[2], 0xF0);
        EXPECT_EQ(p.u32(3), c.password);
        EXPECT_EQ(p.u32(7), c.device);
        // Arguments run from byte 11 up to, but not including, byte length-1: 4 bytes when length
        // is 16 and 20 bytes when it is 32.
        EXPECT_EQ(std::vector<std::uint8_t>(p.bytes.begin() + 11, p.bytes.begin() + p.length - 1),
                  bytesFromHex(c.arguments));
        EXPECT_TRUE(p.checksumHolds());
        const auto frame = encodeDoorFrame(DoorFrameDirection::Command, p, kTestDoorKey);
        ASSERT_TRUE(frame);
        // Each frame is 3 bytes longer than its payload: 19 or 35 bytes.
        EXPECT_EQ(frame->size(), c.length + 3u);
    }
}

TEST(DoorProtocol, RenameLengthFollowsTheName) {
    const std::uint8_t name[12] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l'};
    // A three-byte name fits a 16-byte payload; a fourth byte moves it to 32.
    EXPECT_EQ(DoorCommands::modifyName(1, 7, {name, 3}).length, 16);
    EXPECT_EQ(DoorCommands::modifyName(1, 7, {name, 4}).length, 32);
    // A 12-byte name is cut to 10: byte 11 holds 10, bytes 12 to 21 hold 'a' to 'j', and byte 22
    // stays zero.
    const auto cut = DoorCommands::modifyName(1, 7, name);
    EXPECT_EQ(cut.bytes[11], 10);
    EXPECT_EQ(cut.bytes[21], 'j');
    EXPECT_EQ(cut.bytes[22], 0);
}

TEST(DoorProtocol, RepliesDecodeByTheirCommand) {
    // An info reply carries its status in byte 11 and its configuration status in byte 12, and
    // takes the device from the header.
    auto info = DoorPayload::withHeader(0x15, 0, 0x00A1B2C3);
    info.bytes[11] = 2;
    info.bytes[12] = 9;
    // A configuration reply needs the 32-byte payload, with fields at bytes 12, 14, 16 and 17.
    auto config = DoorPayload::withHeader(0x17, 0, 1, 32);
    config.setU16(12, 0x0102);
    config.setU16(14, 0x0304);
    config.bytes[16] = 5;
    config.setU16(17, 0x0607);
    auto open = DoorPayload::withHeader(0x1B, 0, 1);
    open.bytes[11] = 0xFF;
    open.bytes[12] = 0x64;

    const auto i = decodeDoorReply(info);
    ASSERT_TRUE(i);
    EXPECT_EQ(i->status, 2);
    EXPECT_EQ(i->device, 0x00A1B2C3u);
    EXPECT_EQ(i->configStatus, 9);
    const auto c = decodeDoorReply(config);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->advInt, 0x0102);
    EXPECT_EQ(c->connectInt, 0x0304);
    EXPECT_EQ(c->txPower, 5);
    EXPECT_EQ(c->activeTime, 0x0607);
    const auto o = decodeDoorReply(open);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->command, DoorCommand::Open);
    EXPECT_EQ(o->status, 255);  // the status byte is read unsigned
    EXPECT_EQ(o->battery, 0x64);

    // The same configuration command in a 16-byte payload is refused, as are command bytes 0x20
    // and 0x14, which appear in none of the cases above.
    EXPECT_FALSE(decodeDoorReply(DoorPayload::withHeader(0x17, 0, 1, 16))) << "configuration cut short";
    EXPECT_FALSE(decodeDoorReply(DoorPayload::withHeader(0x20, 0, 1)));
    EXPECT_FALSE(decodeDoorReply(DoorPayload::withHeader(0x14, 0, 1)));
}

}  // namespace
}  // namespace briarton
