/*
 * Implements the simulated controller's side of the air. Each Link gathers the bytes one central
 * writes and cuts them into frames by header and length byte. It hands each whole frame to
 * handleFrame, which decodes and checks it, records it in commands_, applies the behaviour's
 * refusals and drops, and builds an answer through replyFrame and asNotifications. Behaviour
 * counters such as nameless adverts, refused opens and broken replies are shared by every link of
 * the controller and count down as they are used.
 */
#include "Door/device/SimulatedDoorController.h"

#include <algorithm>

namespace briarton {

namespace {

// Status written into the reply's status byte and into the record of a refused command.
constexpr std::int64_t kRefused = 1;

// Accepts only command bytes from ReadDeviceInfo through Close in the enum's order; any other byte
// makes the frame count as undecodable.
bool isDoorCommand(std::uint8_t command) {
    return command >= static_cast<std::uint8_t>(DoorCommand::ReadDeviceInfo) &&
           command <= static_cast<std::uint8_t>(DoorCommand::Close);
}

}  // namespace

SimulatedDoorController::SimulatedDoorController(Identity identity)
    : SimulatedDoorController(std::move(identity), Behaviour{}) {}

SimulatedDoorController::SimulatedDoorController(Identity identity, Behaviour behaviour)
    : identity_(std::move(identity)), behaviour_(behaviour) {}

// Both bounds are optional and the window is half-open, so at exactly advertiseUntil the
// controller is already off the air.
bool SimulatedDoorController::advertisingAt(Date moment) const {
    return (!behaviour_.advertiseFrom || moment >= *behaviour_.advertiseFrom) &&
           (!behaviour_.advertiseUntil || moment < *behaviour_.advertiseUntil);
}

// With namelessAdverts 2, the first two calls return no name and the third returns identity_.name.
std::optional<std::string> SimulatedDoorController::nameForNextAdvertisement() {
    if (behaviour_.namelessAdverts > 0) {
        --behaviour_.namelessAdverts;
        return std::nullopt;
    }
    return identity_.name;
}

// Each link counts as one connection; the Link notes the current write count so its own first
// write can be told apart.
std::unique_ptr<SimulatedDoorController::Link> SimulatedDoorController::openLink() {
    ++connections_;
    return std::make_unique<Link>(*this);
}

int SimulatedDoorController::opensReceived() const {
    return static_cast<int>(std::count_if(commands_.begin(), commands_.end(), [](const auto& c) {
        return c.command == static_cast<std::uint8_t>(DoorCommand::Open);
    }));
}

SimulatedDoorController::Answer SimulatedDoorController::Link::write(std::span<const std::uint8_t> bytes, Date at) {
    // Every write is recorded first, including those that complete no frame and those lost with
    // the link.
    controller_.writes_.push_back({at, bytes.size()});
    // True only when no write of any link has reached the controller since this link opened: with
    // 5 earlier writes, firstWrite_ is 5 and this write makes 6; its bytes are not buffered.
    if (controller_.behaviour_.dropLink == LinkDrop::OnTheFirstWrite && controller_.writes_.size() == firstWrite_ + 1) {
        return {{}, true};
    }
    // Bytes accumulate across writes, so a frame split over several writes is reassembled here.
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    Answer answer;
    for (;;) {
        // Resynchronise on the command header; a bad length drops the header and seeks again.
        while (pending_.size() >= 2 && !(pending_[0] == 0xAA && pending_[1] == 0x55)) {
            pending_.erase(pending_.begin());
        }
        // The header and the length byte must be present before the length can be read.
        if (pending_.size() < 3) {
            break;
        }
        const std::size_t length = pending_[2];
        // Only payloads of 16 or 32 bytes are accepted; dropping one byte makes the search resume
        // one byte later.
        if (length != 16 && length != 32) {
            pending_.erase(pending_.begin());
            continue;
        }
        // A whole frame is 3 bytes plus its payload, 19 or 35 bytes; otherwise wait for the next
        // write.
        if (pending_.size() < length + 3) {
            break;
        }
        const std::vector<std::uint8_t> frame(pending_.begin(), pending_.begin() + length + 3);
        pending_.erase(pending_.begin(), pending_.begin() + length + 3);
        // Answers to several frames in one write are joined, and a drop by any of them drops the
        // link.
        auto part = controller_.handleFrame(frame, at);
        answer.notifications.insert(answer.notifications.end(), part.notifications.begin(), part.notifications.end());
        answer.dropLink = answer.dropLink || part.dropLink;
    }
    return answer;
}

// Accepts a frame only if it decrypts under the controller's key, its checksum holds, bytes 1 and
// 2 are FF and F0, and its command byte is a door command.
SimulatedDoorController::Answer SimulatedDoorController::handleFrame(std::span<const std::uint8_t> frame, Date at) {
    DoorPayload plain;
    plain.length = frame[2];
    std::copy(frame.begin() + 3, frame.end(), plain.bytes.begin());
    // A frame under another key decrypts to noise and fails the checksum: the controller ignores it.
    if (!DoorCipherAES::decryptInPlace({plain.bytes.data(), plain.length}, identity_.key) ||
        !plain.checksumHolds() || plain.bytes[1] != 0xFF || plain.bytes[2] != 0xF0 ||
        !isDoorCommand(plain.command())) {
        ++undecodableFrames_;
        return {};
    }
    const auto command = static_cast<DoorCommand>(plain.command());
    // The password is read at byte 3 and the device number at byte 7; ReadDeviceInfo also accepts
    // kAnyDoorDevice as the device.
    const std::uint32_t device = plain.u32(7);
    const bool deviceMatches =
        device == identity_.device || (command == DoorCommand::ReadDeviceInfo && device == kAnyDoorDevice);
    std::int64_t status = plain.u32(3) == identity_.password && deviceMatches ? 0 : kRefused;
    const bool open = command == DoorCommand::Open;
    // Only an open that would otherwise succeed uses up a refusal: with refuseOpens 2, the first
    // two correct opens get status 1 and the third opens; kAlways never counts down.
    if (open && status == 0 && behaviour_.refuseOpens > 0) {
        if (behaviour_.refuseOpens != kAlways) {
            --behaviour_.refuseOpens;
        }
        status = kRefused;
    }
    // Recorded before the drop and silence checks, so tests see commands that were never answered,
    // with the status they would have got.
    commands_.push_back({at, plain.command(), plain.u32(3), device, plain.u32(11), status});
    // OnOpen drops on any open, accepted or refused, before opened_ counts it.
    if (open && behaviour_.dropLink == LinkDrop::OnOpen) {
        return {{}, true};
    }
    if (open && status == 0) {
        ++opened_;
    }
    // A silent controller has still counted an accepted open in opened_.
    if (behaviour_.silent) {
        return {};
    }
    Answer answer{asNotifications(replyFrame(plain, status)), false};
    // The whole list is repeated, so a reply in three notifications reaches the central as six.
    if (behaviour_.repeatReplies) {
        const auto again = answer.notifications;
        answer.notifications.insert(answer.notifications.end(), again.begin(), again.end());
    }
    return answer;
}

// The reply echoes the command byte and uses the behaviour's password and device overrides when
// set. Its payload is 32 bytes for ReadConfig and 16 otherwise, with the status in byte 11.
std::vector<std::uint8_t> SimulatedDoorController::replyFrame(const DoorPayload& command, std::int64_t status) {
    const auto kind = static_cast<DoorCommand>(command.command());
    auto reply = DoorPayload::withHeader(command.command(), behaviour_.replyPassword.value_or(identity_.password),
                                         behaviour_.replyDevice.value_or(identity_.device),
                                         kind == DoorCommand::ReadConfig ? 32 : 16);
    reply.bytes[11] = static_cast<std::uint8_t>(status);
    // Only open and close replies carry the battery level, in byte 12.
    if (kind == DoorCommand::Open || kind == DoorCommand::Close) {
        reply.bytes[12] = identity_.battery;
    }
    // BadChecksum flips byte 5 after sealing, so the frame encrypts and frames normally but its
    // checksum no longer holds.
    reply.seal();
    const bool broken = behaviour_.brokenReplies > 0;
    if (broken) {
        --behaviour_.brokenReplies;
        if (behaviour_.broken == BrokenReply::BadChecksum) {
            reply.bytes[5] ^= 0x01;
        }
    }
    auto frame = *encodeDoorFrame(DoorFrameDirection::Reply, reply, identity_.key);
    if (!broken) {
        return frame;
    }
    // The other breakages alter the encrypted frame itself.
    switch (behaviour_.broken) {
    case BrokenReply::BadChecksum:
        break;
    case BrokenReply::Oversized:
        // 40 is neither 16 nor 32; the frame grows to 3 + 40 = 43 bytes, padded with 0x5A.
        frame[2] = 40;
        frame.resize(43, 0x5A);
        break;
    case BrokenReply::ZeroLength:
        frame[2] = 0;
        break;
    case BrokenReply::Truncated:
        // 10 bytes is shorter than the smallest whole frame of 19 bytes.
        frame.resize(10);
        break;
    case BrokenReply::NoisePrefix:
        // The stray bytes come before the header, so the reader must resynchronise to find the
        // reply.
        frame.insert(frame.begin(), {0x00, 0x55, 0x13});
        break;
    }
    return frame;
}

// Splits into chunks of notificationSize, at least 1: with size 20, a 19-byte frame is one
// notification and a 35-byte frame is two, of 20 and 15 bytes.
std::vector<std::vector<std::uint8_t>> SimulatedDoorController::asNotifications(std::vector<std::uint8_t> frame) const {
    std::vector<std::vector<std::uint8_t>> out;
    const std::size_t size = std::max<std::size_t>(1, behaviour_.notificationSize);
    for (std::size_t from = 0; from < frame.size(); from += size) {
        out.emplace_back(frame.begin() + from, frame.begin() + std::min(frame.size(), from + size));
    }
    return out;
}

}  // namespace briarton
