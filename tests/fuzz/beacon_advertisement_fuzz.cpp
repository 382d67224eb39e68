// Arbitrary manufacturer data into the iBeacon reader, as any transmitter on the air could send it:
// whatever it reads must be exactly the record it was given, and a UUID text must read back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "Door/device/IBeacon.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    if (const auto beacon = briarton::parseIBeacon(bytes)) {
        const auto record = briarton::iBeaconRecord(*beacon);
        if (record.size() > size || !std::equal(record.begin(), record.end(), bytes.begin())) {
            __builtin_trap();
        }
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto uuid = briarton::parseBeaconUuid(text)) {
        if (briarton::parseBeaconUuid(briarton::beaconUuidText(*uuid)) != uuid) {
            __builtin_trap();
        }
    }
    return 0;
}
