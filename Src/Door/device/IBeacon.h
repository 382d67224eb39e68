#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Door/device/BleCentral.h"

namespace briarton {

// The company id under which iBeacon transmitters put their record in the manufacturer data.
constexpr std::uint16_t kAppleCompanyId = 0x004C;

using BeaconUuid = std::array<std::uint8_t, 16>;

// One iBeacon advertisement: after the company id, the type 0x02 and the length 0x15, then the
// 16-byte proximity UUID, major and minor (big-endian) and the measured power at one metre.
struct IBeacon {
    BeaconUuid uuid{};
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::int8_t measuredPower = -59;

    friend bool operator==(const IBeacon&, const IBeacon&) = default;
};

// The record of a manufacturer-data entry of the Apple company id (the bytes after the id); nothing
// when the bytes are not an iBeacon record. Bytes after the record are ignored.
std::optional<IBeacon> parseIBeacon(std::span<const std::uint8_t> appleData);
// The iBeacon record an advertisement carries, if any.
std::optional<IBeacon> iBeaconOf(const BleAdvertisement& advertisement);
// The manufacturer data (after the company id) that advertises the beacon.
std::vector<std::uint8_t> iBeaconRecord(const IBeacon& beacon);

// "3F2A9C1E-7B44-4D0E-9A61-C85E20D7B913" in either case; nothing for any other form.
std::optional<BeaconUuid> parseBeaconUuid(std::string_view text);
std::string beaconUuidText(const BeaconUuid& uuid);

}  // namespace briarton
