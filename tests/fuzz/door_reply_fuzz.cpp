// Arbitrary notification bytes into the door reply reader: the input is cut into notifications of
// 0 to 20 bytes (the lengths come from the input too), as a controller or an attacker on the air
// could send them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>
#include <spdlog/spdlog.h>

#include "Door/device/DoorProtocol.h"
#include "Door/device/DoorReplyReader.h"

namespace {

constexpr briarton::DoorKey kKey{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        spdlog::set_level(spdlog::level::off);
        return true;
    }();
    (void)quiet;
    FuzzedDataProvider input(data, size);
    briarton::DoorReplyReader reader(kKey);
    while (input.remaining_bytes() > 0) {
        const auto length = input.ConsumeIntegralInRange<std::size_t>(0, briarton::kDoorWriteBlock);
        const std::vector<std::uint8_t> notification = input.ConsumeBytes<std::uint8_t>(length);
        if (input.ConsumeBool()) {
            reader.reset();
        }
        if (const auto payload = reader.feed(notification)) {
            // Only whole, checked frames may come out.
            if ((payload->length != 16 && payload->length != 32) || !payload->checksumHolds()) {
                __builtin_trap();
            }
            (void)briarton::decodeDoorReply(*payload);
        }
    }
    return 0;
}
