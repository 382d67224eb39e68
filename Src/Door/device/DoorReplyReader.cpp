/*
 * Walks each notification byte by byte through four states: first header byte, second header byte,
 * length, and payload. Payload bytes gather in one reused DoorPayload until the announced length
 * is reached. The payload is then decrypted in place and its checksum tested.
 */
#include "Door/device/DoorReplyReader.h"

#include <spdlog/spdlog.h>

namespace briarton {

void DoorReplyReader::reset() {
    state_ = State::SeekFirst;
    index_ = 0;
}

std::optional<DoorPayload> DoorReplyReader::feed(std::span<const std::uint8_t> chunk) {
    for (const std::uint8_t byte : chunk) {
        switch (state_) {
        case State::SeekFirst:
            if (byte == 0x55) {
                state_ = State::SeekSecond;
            }
            break;
        case State::SeekSecond:
            // Anything but 0xAA is skipped while the reader waits for it.
            if (byte == 0xAA) {
                state_ = State::Length;
            }
            break;
        case State::Length:
            if (byte != 16 && byte != 32) {
                spdlog::debug("door reply with length {} dropped", byte);
                reset();
                return std::nullopt;
            }
            frame_.length = byte;
            // index_ restarts at zero for each frame, since frame_ is reused and its earlier bytes
            // are overwritten.
            index_ = 0;
            state_ = State::Payload;
            break;
        case State::Payload:
            frame_.bytes[index_++] = byte;
            if (index_ == frame_.length) {
                // Resetting before decrypting leaves the reader seeking a new header, whichever
                // way the checks end.
                reset();
                if (!DoorCipherAES::decryptInPlace({frame_.bytes.data(), frame_.length}, key_) ||
                    !frame_.checksumHolds()) {
                    spdlog::debug("door reply with a bad checksum dropped");
                    return std::nullopt;
                }
                return frame_;
            }
            break;
        }
    }
    return std::nullopt;
}

}  // namespace briarton
