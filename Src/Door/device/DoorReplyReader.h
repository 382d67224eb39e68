#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "Door/device/DoorProtocol.h"

namespace briarton {

// Reassembles reply frames (0x55 0xAA, length, encrypted payload) from the notifications of one
// link. A frame may span notifications; a notification may start with noise. Only lengths 16 and
// 32 are frames: any other length byte sends the reader back to seeking a header, so it never
// decrypts bytes left over from an earlier frame nor runs past its buffer. One reader per link:
// the owner resets it when a link becomes ready or ends, so a reply cut off by a lost link cannot
// swallow the next link's first reply.
class DoorReplyReader {
public:
    explicit DoorReplyReader(const DoorKey& key) : key_(key) {}

    // Reads one notification and returns the plain payload of the frame it completed, if that
    // frame's checksum holds. What follows a complete frame or a bad length in the same
    // notification is dropped, as the controllers send one reply per notification run.
    std::optional<DoorPayload> feed(std::span<const std::uint8_t> chunk);

    void reset();

private:
    enum class State { SeekFirst, SeekSecond, Length, Payload };

    DoorKey key_;
    State state_ = State::SeekFirst;
    DoorPayload frame_;
    std::size_t index_ = 0;
};

}  // namespace briarton
