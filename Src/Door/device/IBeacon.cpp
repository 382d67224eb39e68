/*
 * Reads and writes the 23-byte iBeacon record carried in Apple manufacturer data, and converts
 * proximity UUIDs between their 16 bytes and the 8-4-4-4-12 hexadecimal text. parseIBeacon and
 * iBeaconRecord are inverses for a well-formed record, and iBeaconOf applies the parser to an
 * advertisement's Apple entry.
 */
#include "Door/device/IBeacon.h"

#include <algorithm>

#include <fmt/format.h>

#include "Foundation/StringExtra.h"

namespace briarton {

namespace {

constexpr std::uint8_t kIBeaconType = 0x02;
constexpr std::uint8_t kIBeaconLength = 0x15;  // UUID, major, minor and measured power
// Type byte plus length byte plus 21 payload bytes gives 23: offsets 2 to 17 hold the UUID, 18 and
// 19 the major, 20 and 21 the minor, and 22 the measured power.
constexpr std::size_t kRecordSize = 2 + kIBeaconLength;

}  // namespace

std::optional<IBeacon> parseIBeacon(std::span<const std::uint8_t> appleData) {
    if (appleData.size() < kRecordSize || appleData[0] != kIBeaconType || appleData[1] != kIBeaconLength) {
        return std::nullopt;
    }
    IBeacon beacon;
    std::copy_n(appleData.begin() + 2, beacon.uuid.size(), beacon.uuid.begin());
    // Big-endian: bytes 0x12 then 0x34 give 0x1234.
    beacon.major = static_cast<std::uint16_t>(appleData[18] << 8 | appleData[19]);
    beacon.minor = static_cast<std::uint16_t>(appleData[20] << 8 | appleData[21]);
    // The byte is reinterpreted as signed, so 0xC5 becomes -59.
    beacon.measuredPower = static_cast<std::int8_t>(appleData[22]);
    return beacon;
}

std::optional<IBeacon> iBeaconOf(const BleAdvertisement& advertisement) {
    const auto data = advertisement.manufacturerData.find(kAppleCompanyId);
    if (data == advertisement.manufacturerData.end()) {
        return std::nullopt;
    }
    return parseIBeacon(data->second);
}

std::vector<std::uint8_t> iBeaconRecord(const IBeacon& beacon) {
    std::vector<std::uint8_t> record{kIBeaconType, kIBeaconLength};
    record.insert(record.end(), beacon.uuid.begin(), beacon.uuid.end());
    for (const std::uint16_t value : {beacon.major, beacon.minor}) {
        record.push_back(static_cast<std::uint8_t>(value >> 8));
        record.push_back(static_cast<std::uint8_t>(value & 0xFF));
    }
    record.push_back(static_cast<std::uint8_t>(beacon.measuredPower));
    return record;
}

std::optional<BeaconUuid> parseBeaconUuid(std::string_view text) {
    // Positions of the four dashes in the 36-character text; the groups between them have 8, 4, 4,
    // 4 and 12 digits, 32 in all, which fill exactly the 16 bytes.
    constexpr std::size_t kDashes[] = {8, 13, 18, 23};
    if (text.size() != 36) {
        return std::nullopt;
    }
    BeaconUuid uuid{};
    std::size_t byte = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (std::find(std::begin(kDashes), std::end(kDashes), i) != std::end(kDashes)) {
            if (text[i] != '-') {
                return std::nullopt;
            }
            ++i;
            continue;
        }
        const auto high = StringExtra::hexDigitValue(text[i]);
        const auto low = StringExtra::hexDigitValue(text[i + 1]);
        // Rejects a character that hexDigitValue gives no value for, and a pair whose second
        // character would fall on a dash position.
        if (!high || !low || std::find(std::begin(kDashes), std::end(kDashes), i + 1) != std::end(kDashes)) {
            return std::nullopt;
        }
        uuid[byte++] = static_cast<std::uint8_t>(*high << 4 | *low);
        i += 2;
    }
    return uuid;
}

std::string beaconUuidText(const BeaconUuid& uuid) {
    std::string text;
    for (std::size_t i = 0; i < uuid.size(); ++i) {
        // Dashes before bytes 4, 6, 8 and 10 reproduce the 8-4-4-4-12 grouping; the digits are
        // uppercase, and parseBeaconUuid accepts the result.
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            text += '-';
        }
        text += fmt::format("{:02X}", uuid[i]);
    }
    return text;
}

}  // namespace briarton
