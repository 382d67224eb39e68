/*
 * Builds the plain payloads of the controllers' commands, wraps them into encrypted frames and
 * reads decrypted reply payloads back into fields. Each command starts from withHeader, sets its
 * arguments from byte 11 on, and is sealed last because the checksum covers every byte before it.
 * encodeDoorFrame prefixes the direction's two header bytes and the length, then encrypts only the
 * payload. decodeDoorReply expects a payload whose checksum was already checked. Times travel as
 * one 32-bit field built by packDoorTime.
 */
#include "Door/device/DoorProtocol.h"

#include <algorithm>

namespace briarton {

namespace {

constexpr std::uint8_t kFixedByte1 = 0xFF;
constexpr std::uint8_t kFixedByte2 = 0xF0;
constexpr std::size_t kArguments = 11;
constexpr std::size_t kMaxNameBytes = 10;

}  // namespace

// Big-endian: the byte at `at` is the high byte, so 0x01 0x02 reads as 0x0102.
std::uint16_t DoorPayload::u16(std::size_t at) const {
    return static_cast<std::uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

std::uint32_t DoorPayload::u32(std::size_t at) const {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 |
           std::uint32_t{bytes[at + 2]} << 8 | bytes[at + 3];
}

void DoorPayload::setU16(std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<std::uint8_t>(value >> 8);
    bytes[at + 1] = static_cast<std::uint8_t>(value);
}

// Most significant byte first: 0x11223344 is stored as 0x11 0x22 0x33 0x44.
void DoorPayload::setU32(std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
}

DoorPayload DoorPayload::withHeader(std::uint8_t command, std::uint32_t password, std::uint32_t device,
                                    std::uint8_t length) {
    DoorPayload p;
    p.length = length;
    p.bytes[0] = command;
    p.bytes[1] = kFixedByte1;
    p.bytes[2] = kFixedByte2;
    p.setU32(3, password);
    p.setU32(7, device);
    return p;
}

// The checksum is the length byte XORed with every byte before the last. For example, a 16-byte
// payload starts the sum at 0x10; if the other 15 bytes XOR to 0x25, the last byte becomes 0x35.
void DoorPayload::seal() {
    std::uint8_t sum = length;
    for (std::size_t i = 0; i + 1 < length; ++i) {
        sum ^= bytes[i];
    }
    bytes[length - 1] = sum;
}

// Folding the stored checksum in as well cancels it against the XOR that seal computed, so an
// intact payload sums to zero.
bool DoorPayload::checksumHolds() const {
    std::uint8_t sum = length;
    for (std::size_t i = 0; i < length; ++i) {
        sum ^= bytes[i];
    }
    return sum == 0;
}

// Each field is masked to its width before it is shifted, so an out-of-range value wraps inside
// its own field instead of spilling into its neighbour. For 2024 the top six bits hold 24, and
// March puts 3 in bits 22-25.
std::uint32_t packDoorTime(const LocalDateTime& t) {
    const auto field = [](int value, unsigned bits, unsigned shift) {
        return (static_cast<std::uint32_t>(value) & ((1u << bits) - 1)) << shift;
    };
    return field(t.year - 2000, 6, 26) | field(t.month, 4, 22) | field(t.day, 5, 17) |
           field(t.hour, 5, 12) | field(t.minute, 6, 6) | field(t.second, 6, 0);
}

LocalDateTime unpackDoorTime(std::uint32_t packed) {
    const auto field = [packed](unsigned bits, unsigned shift) {
        return static_cast<int>((packed >> shift) & ((1u << bits) - 1));
    };
    return {2000 + field(6, 26), field(4, 22), field(5, 17), field(5, 12), field(6, 6), field(6, 0)};
}

namespace {

DoorPayload sealed(DoorPayload p) {
    p.seal();
    return p;
}

// Open and close carry the packed time as their only argument, in bytes 11-14.
DoorPayload timed(DoorCommand command, std::uint32_t device, std::uint32_t password,
                  std::uint32_t packedTime) {
    auto p = DoorPayload::withHeader(static_cast<std::uint8_t>(command), password, device);
    p.setU32(kArguments, packedTime);
    return sealed(p);
}

DoorPayload plain(DoorCommand command, std::uint32_t device, std::uint32_t password) {
    return sealed(DoorPayload::withHeader(static_cast<std::uint8_t>(command), password, device));
}

}  // namespace

DoorPayload DoorCommands::readDeviceInfo(std::uint32_t password) {
    return plain(DoorCommand::ReadDeviceInfo, kAnyDoorDevice, password);
}

DoorPayload DoorCommands::configDevice(std::uint32_t device, std::uint32_t password, std::uint16_t advInt,
                                       std::uint16_t connectInt, std::uint8_t txPower,
                                       std::uint16_t activeTime) {
    // The configuration arguments run through byte 17, so this command needs the 32-byte length.
    auto p = DoorPayload::withHeader(static_cast<std::uint8_t>(DoorCommand::ConfigDevice), password, device, 32);
    p.setU16(11, advInt);
    p.setU16(13, connectInt);
    p.bytes[15] = txPower;
    p.setU16(16, activeTime);
    return sealed(p);
}

DoorPayload DoorCommands::readConfig(std::uint32_t device, std::uint32_t password) {
    return plain(DoorCommand::ReadConfig, device, password);
}

DoorPayload DoorCommands::modifyPassword(std::uint32_t device, std::uint32_t oldPassword,
                                         std::uint32_t newPassword) {
    auto p = DoorPayload::withHeader(static_cast<std::uint8_t>(DoorCommand::ModifyPassword), oldPassword, device);
    p.setU32(kArguments, newPassword);
    return sealed(p);
}

DoorPayload DoorCommands::modifyName(std::uint32_t device, std::uint32_t password,
                                     std::span<const std::uint8_t> name) {
    const std::size_t n = std::min(name.size(), kMaxNameBytes);
    // The payload is the header, a length byte at 11, the name, and the checksum: 11 + 1 + n + 1
    // bytes. Names of up to 3 bytes fit in 16 bytes; a 4-byte name needs 17, so it gets 32.
    const auto length = static_cast<std::uint8_t>(kArguments + 2 + n <= 16 ? 16 : 32);
    auto p = DoorPayload::withHeader(static_cast<std::uint8_t>(DoorCommand::ModifyName), password, device, length);
    p.bytes[kArguments] = static_cast<std::uint8_t>(n);
    std::copy_n(name.begin(), n, p.bytes.begin() + kArguments + 1);
    return sealed(p);
}

DoorPayload DoorCommands::readInput(std::uint32_t device, std::uint32_t password) {
    return plain(DoorCommand::ReadInput, device, password);
}

DoorPayload DoorCommands::open(std::uint32_t device, std::uint32_t password, std::uint32_t packedTime) {
    return timed(DoorCommand::Open, device, password, packedTime);
}

DoorPayload DoorCommands::close(std::uint32_t device, std::uint32_t password, std::uint32_t packedTime) {
    return timed(DoorCommand::Close, device, password, packedTime);
}

std::optional<DoorFrame> encodeDoorFrame(DoorFrameDirection direction, const DoorPayload& plain,
                                         const DoorKey& key) {
    // A frame is 19 or 35 bytes: three header bytes, then the payload, which is encrypted in place
    // after it is copied.
    DoorFrame frame(3 + plain.length);
    const bool command = direction == DoorFrameDirection::Command;
    frame[0] = command ? 0xAA : 0x55;
    frame[1] = command ? 0x55 : 0xAA;
    frame[2] = plain.length;
    std::copy_n(plain.bytes.begin(), plain.length, frame.begin() + 3);
    if (!DoorCipherAES::encryptInPlace({frame.data() + 3, plain.length}, key)) {
        return std::nullopt;
    }
    return frame;
}

std::optional<DoorReply> decodeDoorReply(const DoorPayload& p) {
    const std::uint8_t command = p.command();
    // The range test works because the eight commands are numbered 0x15 to 0x1C without gaps.
    if (command < static_cast<std::uint8_t>(DoorCommand::ReadDeviceInfo) ||
        command > static_cast<std::uint8_t>(DoorCommand::Close)) {
        return std::nullopt;
    }
    DoorReply reply;
    reply.command = static_cast<DoorCommand>(command);
    // Every reply carries its status in byte 11, the first argument byte.
    reply.status = p.bytes[11];
    switch (reply.command) {
    case DoorCommand::ReadDeviceInfo:
        // The device number sits where commands put it, in bytes 7-10, so this reply tells which
        // controller answered.
        reply.device = p.u32(7);
        reply.configStatus = p.bytes[12];
        break;
    case DoorCommand::ReadConfig:
        // The configuration runs to byte 18, so only a 32-byte reply can carry it.
        if (p.length < 32) {
            return std::nullopt;
        }
        reply.advInt = p.u16(12);
        reply.connectInt = p.u16(14);
        reply.txPower = p.bytes[16];
        reply.activeTime = p.u16(17);
        break;
    case DoorCommand::Open:
    case DoorCommand::Close:
        reply.battery = p.bytes[12];
        break;
    // The other replies carry only their status.
    default:
        break;
    }
    return reply;
}

}  // namespace briarton
