#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Door/device/DoorProtocol.h"
#include "Foundation/Date.h"

namespace briarton {

// A door controller on the air, for tests and for running the app without an adapter: it
// advertises service FFE0 under its name, takes the command frames written to FFE6 (decrypts them,
// checks checksum, password and device number) and answers with reply frames as a controller
// does. Its behaviour can be set to refuse, stay silent, send broken replies, drop the link or fail
// the link's preparation. It records what it received, so tests can assert on the air traffic.
class SimulatedDoorController {
public:
    static constexpr int kAlways = INT_MAX;

    struct Identity {
        std::string id;
        std::optional<std::string> name;
        std::optional<int> rssi = -60;
        DoorKey key{};
        std::uint32_t password = 0;
        std::uint32_t device = 0;
        std::uint8_t battery = 0x64;
    };

    enum class BrokenReply {
        BadChecksum,  // a payload byte flipped before encryption
        Oversized,    // length byte 40 and 40 payload bytes
        ZeroLength,   // length byte 0
        Truncated,    // the first 10 bytes of the frame only
        NoisePrefix,  // a well-formed reply after a few stray bytes
    };

    // Where a link drops by itself (the door loses power, the phone walks out of range), counted from
    // the connection; every link to the controller drops there.
    enum class LinkDrop {
        Never,
        AfterConnecting,       // before its services are found
        AfterServices,         // before its characteristics are found
        AfterCharacteristics,  // before notifications are on
        OnTheFirstWrite,       // notifications on; the first frame written is lost with the link
        OnOpen,                // the door takes an open command and drops the link instead of answering
    };

    struct Behaviour {
        std::optional<Date> advertiseFrom;   // on the air from the start when missing
        std::optional<Date> advertiseUntil;  // and never leaves when missing
        int namelessAdverts = 0;             // the first sightings carry no name
        int refuseOpens = 0;                 // open commands answered with status 1 before one is accepted
        bool silent = false;                 // takes commands and never answers
        bool repeatReplies = false;          // every reply goes out twice, as a replay would
        std::optional<std::uint32_t> replyDevice;    // replies name this device number instead
        std::optional<std::uint32_t> replyPassword;  // replies name this password instead
        int brokenReplies = 0;               // this many replies go out broken
        BrokenReply broken = BrokenReply::BadChecksum;
        LinkDrop dropLink = LinkDrop::Never;
        bool failConnect = false;
        bool hangConnect = false;
        bool failServiceDiscovery = false;
        bool hangServiceDiscovery = false;   // the service discovery is never answered
        bool failWrites = false;             // the link is ready, but no write goes through
        bool failNotify = false;
        bool hideCharacteristic = false;
        std::size_t notificationSize = kDoorWriteBlock;
    };

    struct ReceivedCommand {
        Date at;
        std::uint8_t command = 0;
        std::uint32_t password = 0;
        std::uint32_t device = 0;
        std::uint32_t packedTime = 0;  // bytes 11-14
        std::int64_t status = 0;       // what the controller answered, or would have
    };

    struct Write {
        Date at;
        std::size_t size = 0;
    };

    struct Answer {
        std::vector<std::vector<std::uint8_t>> notifications;
        bool dropLink = false;
    };

    // One central's link to the controller; frames are reassembled per link.
    class Link {
    public:
        explicit Link(SimulatedDoorController& controller)
            : controller_(controller), firstWrite_(controller.writes_.size()) {}
        Answer write(std::span<const std::uint8_t> bytes, Date at);

    private:
        SimulatedDoorController& controller_;
        std::size_t firstWrite_;  // the controller's count of writes when the link was made
        std::vector<std::uint8_t> pending_;
    };

    explicit SimulatedDoorController(Identity identity);
    SimulatedDoorController(Identity identity, Behaviour behaviour);

    const Identity& identity() const { return identity_; }
    Behaviour& behaviour() { return behaviour_; }

    bool advertisingAt(Date moment) const;
    // The name of the next advertisement; counts down the nameless ones.
    std::optional<std::string> nameForNextAdvertisement();

    std::unique_ptr<Link> openLink();

    const std::vector<ReceivedCommand>& commands() const { return commands_; }
    const std::vector<Write>& writes() const { return writes_; }
    int connections() const { return connections_; }
    int undecodableFrames() const { return undecodableFrames_; }
    int opened() const { return opened_; }
    int opensReceived() const;

private:
    Answer handleFrame(std::span<const std::uint8_t> frame, Date at);
    std::vector<std::uint8_t> replyFrame(const DoorPayload& command, std::int64_t status);
    std::vector<std::vector<std::uint8_t>> asNotifications(std::vector<std::uint8_t> frame) const;

    Identity identity_;
    Behaviour behaviour_;
    std::vector<ReceivedCommand> commands_;
    std::vector<Write> writes_;
    int connections_ = 0;
    int undecodableFrames_ = 0;
    int opened_ = 0;
};

}  // namespace briarton
