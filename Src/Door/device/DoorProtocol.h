#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "Door/device/Clock.h"
#include "Door/device/DoorCipherAES.h"

namespace briarton {

// The door controller's GATT link: commands are written to FFE6 of service FFE0, replies arrive as
// notifications of the same characteristic.
inline constexpr std::uint16_t kDoorServiceUuid = 0xFFE0;
inline constexpr std::uint16_t kDoorCharacteristicUuid = 0xFFE6;
// The largest write the controllers take at once.
inline constexpr std::size_t kDoorWriteBlock = 20;
// The device number of the read-device-information command, which any controller answers.
inline constexpr std::uint32_t kAnyDoorDevice = 0xFFFFFFFF;

enum class DoorCommand : std::uint8_t {
    ReadDeviceInfo = 0x15,
    ConfigDevice = 0x16,
    ReadConfig = 0x17,
    ModifyPassword = 0x18,
    ModifyName = 0x19,
    ReadInput = 0x1A,
    Open = 0x1B,
    Close = 0x1C,
};

// Which way a frame goes: the two directions differ only in their two header bytes.
enum class DoorFrameDirection { Command, Reply };

// The plain payload of a frame: 16 or 32 bytes, every number big-endian. Bytes 0-10 are the
// command, 0xFF 0xF0, the device password and the device number; the last byte is the checksum.
struct DoorPayload {
    std::array<std::uint8_t, 32> bytes{};
    std::uint8_t length = 16;

    std::span<const std::uint8_t> view() const { return {bytes.data(), length}; }
    std::uint8_t command() const { return bytes[0]; }
    std::uint16_t u16(std::size_t at) const;
    std::uint32_t u32(std::size_t at) const;
    void setU16(std::size_t at, std::uint16_t value);
    void setU32(std::size_t at, std::uint32_t value);

    // Bytes 0-10 of every frame; the arguments are left at zero.
    static DoorPayload withHeader(std::uint8_t command, std::uint32_t password, std::uint32_t device,
                                  std::uint8_t length = 16);
    // Stores the checksum in the last byte.
    void seal();
    // The XOR of the length byte and all payload bytes, checksum included, is zero.
    bool checksumHolds() const;
};

using DoorFrame = std::vector<std::uint8_t>;

// The local time packed into 32 bits: year-2000 (6 bits), month (4), day (5), hour (5), minute (6),
// second (6). Years outside 2000-2063 do not fit and wrap.
std::uint32_t packDoorTime(const LocalDateTime& time);
LocalDateTime unpackDoorTime(std::uint32_t packed);

// Plain, sealed payloads of the eight commands of the controllers.
struct DoorCommands {
    static DoorPayload readDeviceInfo(std::uint32_t password);
    static DoorPayload configDevice(std::uint32_t device, std::uint32_t password, std::uint16_t advInt,
                                    std::uint16_t connectInt, std::uint8_t txPower, std::uint16_t activeTime);
    static DoorPayload readConfig(std::uint32_t device, std::uint32_t password);
    static DoorPayload modifyPassword(std::uint32_t device, std::uint32_t oldPassword, std::uint32_t newPassword);
    // Names longer than 10 bytes are cut to 10.
    static DoorPayload modifyName(std::uint32_t device, std::uint32_t password, std::span<const std::uint8_t> name);
    static DoorPayload readInput(std::uint32_t device, std::uint32_t password);
    static DoorPayload open(std::uint32_t device, std::uint32_t password, std::uint32_t packedTime);
    static DoorPayload close(std::uint32_t device, std::uint32_t password, std::uint32_t packedTime);
};

// The frame on the air: two header bytes, the length and the encrypted payload.
std::optional<DoorFrame> encodeDoorFrame(DoorFrameDirection direction, const DoorPayload& plain,
                                         const DoorKey& key);

// What a controller answered, as far as the phone reads it.
struct DoorReply {
    DoorCommand command = DoorCommand::Open;
    std::int64_t status = 0;  // 0 = success
    std::uint8_t battery = 0;         // open, close
    std::uint32_t device = 0;         // read device information
    std::uint8_t configStatus = 0;    // read device information
    std::uint16_t advInt = 0;         // read configuration, from here on
    std::uint16_t connectInt = 0;
    std::uint8_t txPower = 0;
    std::uint16_t activeTime = 0;
};

// A checked plain reply payload read into its fields; nothing for a command byte outside the
// protocol or a configuration reply too short to hold the configuration.
std::optional<DoorReply> decodeDoorReply(const DoorPayload& plain);

}  // namespace briarton
