// Door attempts driven by arbitrary central events: discoveries with any advertisement, links made,
// failed and lost, services, characteristics and notification switches with and without errors,
// notification bytes (noise, or a well-formed reply to what was written, true or forged), the
// adapter's state and the passing of time, in any order, over several attempts one after another.
//
// What must hold whatever the air does:
//  - every attempt reports at most one result, and one by the time it can last;
//  - nothing off the account's door list is touched: no link, discovery or write reaches a
//    peripheral that never advertised a listed door's number, an open command carries only the
//    number of a listed door that the peripheral written to advertised, and none goes out once
//    the attempt has its result;
//  - an opening is recorded once, for a listed door, exactly when the result is a success.
//
// The input is read front to back as a script (see Script), so seeds can be written by hand.
#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "Door/device/BleCentral.h"
#include "Door/device/DoorProtocol.h"
#include "Door/device/VirtualClock.h"
#include "Door/openDoor/OpenDoorController.h"

namespace briarton {
namespace {

constexpr DoorKey kKey{0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6, 0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};
constexpr std::uint32_t kPassword = 0x12345678;
constexpr std::size_t kPeers = 4;

// Door-list entries: well-formed numbers, and entries that no advertised name can match or that
// are no device number.
const char* const kListPool[] = {"0a1b2c3d", "1234ABCD", "00000001", "0a1b2c3", "zz00zz00", ""};
// Numbers never on the list; "1234abcd" is a listed number written in other letters.
const char* const kOffList[] = {"0a1b2c3e", "1234abcd", "ffffffff", "00000000"};

[[noreturn]] void fault(const char* what) {
    fprintf(stderr, "open_door_fuzz: %s\n", what);
    __builtin_trap();
}

// The input, one byte at a time; zeros once it runs out.
class Script {
public:
    Script(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool done() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint16_t u16() { return static_cast<std::uint16_t>(byte() << 8 | byte()); }
    std::vector<std::uint8_t> bytes(std::size_t max) {
        std::vector<std::uint8_t> out(std::min<std::size_t>(byte() % (max + 1), size_ - std::min(at_, size_)));
        for (auto& b : out) b = byte();
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

std::string peerId(std::size_t index) { return "peer-" + std::to_string(index % kPeers); }

std::optional<std::uint32_t> hexNumber(const std::string& text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.size() != 8 || error != std::errc{} || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// What the attempts did to the air, and what the air said about each peripheral.
struct Air {
    std::vector<PermittedDoor> list;
    std::map<std::string, std::vector<std::string>> namesOf;  // every name a peripheral advertised
    bool resultGiven = false;
    // The last command frame written to each peripheral, its blocks joined.
    std::map<std::string, std::vector<std::uint8_t>> written;

    // A listed, well-formed number that the peripheral advertised in one of its names.
    bool advertisedListed(const std::string& id, std::optional<std::uint32_t> number = std::nullopt) const {
        const auto names = namesOf.find(id);
        if (names == namesOf.end()) {
            return false;
        }
        for (const PermittedDoor& door : list) {
            const auto listed = hexNumber(door.deviceId);
            if (!listed || (number && *listed != *number)) {
                continue;
            }
            for (const std::string& name : names->second) {
                if (name.find(door.deviceId) != std::string::npos) {
                    return true;
                }
            }
        }
        return false;
    }
    void touch(const std::string& id, const char* how) const {
        if (!advertisedListed(id)) {
            fprintf(stderr, "%s to %s\n", how, id.c_str());
            fault("a peripheral that never advertised a listed door was touched");
        }
    }
};

// A central whose every event comes from the script. Its link states follow its own calls and the
// events it reports; it keeps the rules a platform central keeps only where the controller cannot
// tell (a write needs a link), and breaks the others as the script says.
class ScriptedCentral final : public BleCentral {
public:
    ScriptedCentral(Air& air, BleAdapterState state, ScriptedCentral** self) : air_(air), state_(state), self_(self) {
        *self_ = this;
    }
    ~ScriptedCentral() override { *self_ = nullptr; }

    BleCentralDelegate* delegate() const { return delegate_; }
    void setState(BleAdapterState state) { state_ = state; }
    void setLink(const std::string& id, BleLinkState state) { links_[id] = state; }

    void setDelegate(BleCentralDelegate* delegate) override { delegate_ = delegate; }
    BleAdapterState state() const override { return state_; }
    void startScan(std::uint16_t) override {}
    void stopScan() override {}
    void startManufacturerScan(std::uint16_t) override {}
    void stopManufacturerScan() override {}
    BleLinkState linkState(const std::string& id) const override {
        const auto link = links_.find(id);
        return link == links_.end() ? BleLinkState::Disconnected : link->second;
    }
    void connect(const std::string& id) override {
        air_.touch(id, "connect");
        links_[id] = BleLinkState::Connecting;
    }
    void disconnect(const std::string& id) override { links_[id] = BleLinkState::Disconnected; }
    void discoverServices(const std::string& id) override { air_.touch(id, "service discovery"); }
    void discoverCharacteristics(const std::string& id, std::uint16_t) override {
        air_.touch(id, "characteristic discovery");
    }
    void setNotify(const std::string& id, std::uint16_t, std::uint16_t, bool) override { air_.touch(id, "notify"); }
    bool write(const std::string& id, std::uint16_t, std::uint16_t, std::span<const std::uint8_t> bytes,
               bool) override {
        air_.touch(id, "write");
        if (linkState(id) != BleLinkState::Connected) {
            return false;
        }
        auto& frame = air_.written[id];
        if (!bytes.empty() && bytes[0] == 0xAA) {
            frame.clear();
        }
        frame.insert(frame.end(), bytes.begin(), bytes.end());
        checkCommand(id, frame);
        return true;
    }

private:
    // An open command carries a listed door's number that this peripheral advertised, and none
    // goes out after the result.
    void checkCommand(const std::string& id, const std::vector<std::uint8_t>& frame) const {
        if (frame.size() < 3 || frame[0] != 0xAA || frame[1] != 0x55 || frame.size() < 3u + frame[2]) {
            return;
        }
        DoorPayload plain;
        plain.length = frame[2];
        if (plain.length != 16 && plain.length != 32) {
            fault("a command frame of a length the controllers do not take");
        }
        std::copy_n(frame.begin() + 3, plain.length, plain.bytes.begin());
        if (!DoorCipherAES::decryptInPlace({plain.bytes.data(), plain.length}, kKey) || !plain.checksumHolds()) {
            fault("a command frame that does not decrypt to a sealed payload");
        }
        if (air_.resultGiven) {
            fault("a command written after the attempt's result");
        }
        if (plain.command() == static_cast<std::uint8_t>(DoorCommand::Open) &&
            !air_.advertisedListed(id, plain.u32(7))) {
            fault("an open command for a door that is not listed or not advertised by that peripheral");
        }
    }

    Air& air_;
    BleAdapterState state_;
    ScriptedCentral** self_;
    BleCentralDelegate* delegate_ = nullptr;
    std::map<std::string, BleLinkState> links_;
};

struct Access final : DoorAccessSource {
    std::vector<PermittedDoor> doors;
    std::optional<Date> until;
    std::vector<PermittedDoor> OpenDoorEntitys() const override { return doors; }
    std::optional<Date> canAccessTime() const override { return until; }
};

struct Recorder final : OpenDoorRecorder {
    std::vector<std::string> saved;
    bool saveOpenDoorList(const std::string& deviceId, const std::string&) override {
        saved.push_back(deviceId);
        return true;
    }
};

struct Feedback final : DoorFeedback {
    void vibrate() override {}
    void showAlert(const std::string&, const std::string&, const std::string&) override {}
};

struct Results final : OpenDoorDelegate {
    Air* air = nullptr;
    std::vector<std::string> codes;
    void openDoorResult(const Dict& result) override {
        codes.push_back(result.at("code").get<std::string>());
        air->resultGiven = true;
        if (codes.size() > 1) {
            fault("a second result for one attempt");
        }
    }
};

// One attempt and what it reported; the controller owns the central.
struct Attempt {
    Air air;
    Access access;
    Recorder recorder;
    Feedback feedback;
    Results results;
    ScriptedCentral* central = nullptr;
    std::unique_ptr<OpenDoorController> controller;
};

std::unique_ptr<Attempt> startAttempt(Script& script, VirtualClock& clock) {
    auto attempt = std::make_unique<Attempt>();
    const std::uint8_t listBits = script.byte();
    for (std::size_t i = 0; i < std::size(kListPool); ++i) {
        if (listBits & (1u << i)) {
            attempt->access.doors.push_back({kListPool[i], "door"});
        }
    }
    attempt->air.list = attempt->access.doors;
    switch (script.byte() % 3) {
    case 1: attempt->access.until = clock.now() + std::chrono::hours(24 * 400); break;
    case 2: attempt->access.until = clock.now() - std::chrono::hours(24 * 2); break;
    default: break;
    }
    const auto adapter = static_cast<BleAdapterState>(script.byte() % 6);
    const std::uint8_t flags = script.byte();
    DoorSettings settings{{kKey.begin(), kKey.end()}, kPassword};
    if (flags & 2) {
        settings.key.pop_back();
    }
    attempt->results.air = &attempt->air;
    auto central = std::make_unique<ScriptedCentral>(attempt->air, adapter, &attempt->central);
    attempt->controller = std::make_unique<OpenDoorController>(
        std::move(central),
        OpenDoorController::Services{clock, clock, attempt->access, attempt->recorder, attempt->feedback}, settings);
    attempt->controller->setOpenDoorDelegate(&attempt->results);
    attempt->controller->setIsAuto(flags & 1);
    return attempt;
}

// What must hold of an attempt at its end; `settled` once it has had all the time it may take.
void checkEnd(const Attempt& attempt, bool settled) {
    const auto& codes = attempt.results.codes;
    if (settled && codes.size() != 1) {
        fault("an attempt without a result after all its time");
    }
    const bool opened = !codes.empty() && codes.front() == "0";
    if (attempt.recorder.saved.size() != (opened ? 1u : 0u)) {
        fault("openings recorded do not match the result");
    }
    for (const std::string& device : attempt.recorder.saved) {
        const bool listed = std::any_of(attempt.access.doors.begin(), attempt.access.doors.end(),
                                        [&](const PermittedDoor& door) {
                                            const auto number = hexNumber(door.deviceId);
                                            return number && fmt::format("{:x}", *number) == device;
                                        });
        if (!listed) {
            fault("an opening recorded for a door off the list");
        }
    }
}

std::string advertisedName(Script& script, const Attempt& attempt) {
    const std::uint8_t kind = script.byte();
    const std::uint8_t pick = script.byte();
    std::string prefix = (kind & 4) ? "\xE9\x97\xA8" : "DH";  // a two-byte or a three-byte first part
    switch (kind % 3) {
    case 0: {
        const auto& doors = attempt.access.doors;
        const std::string number = doors.empty() ? kOffList[pick % std::size(kOffList)] : doors[pick % doors.size()].deviceId;
        return prefix + number + ((kind & 8) ? "" : "01");
    }
    case 1: return prefix + kOffList[pick % std::size(kOffList)] + "01";
    default: {
        const auto raw = script.bytes(24);
        return std::string(raw.begin(), raw.end());
    }
    }
}

// A reply to the last command written to the peripheral: true, or with its device number,
// password or command changed, under the right key or another; cut in two notifications.
void reply(Script& script, Attempt& attempt, const std::string& id) {
    const auto written = attempt.air.written.find(id);
    if (written == attempt.air.written.end() || written->second.size() < 19) {
        return;
    }
    DoorPayload command;
    command.length = written->second[2];
    if (command.length != 16 && command.length != 32) {
        return;
    }
    std::copy_n(written->second.begin() + 3, command.length, command.bytes.begin());
    if (!DoorCipherAES::decryptInPlace({command.bytes.data(), command.length}, kKey)) {
        return;
    }
    const std::uint8_t status = script.byte();
    const std::uint8_t tamper = script.byte();
    auto answer = DoorPayload::withHeader(command.command() ^ ((tamper & 1) ? 1 : 0),
                                          command.u32(3) ^ ((tamper & 2) ? 1u : 0u),
                                          command.u32(7) ^ ((tamper & 4) ? 0x10u : 0u), command.length);
    answer.bytes[11] = (tamper & 8) ? status : 0;
    answer.bytes[12] = 80;
    answer.seal();
    DoorKey key = kKey;
    if (tamper & 16) {
        key[0] ^= 0xFF;
    }
    const auto frame = encodeDoorFrame(DoorFrameDirection::Reply, answer, key);
    if (!frame || !attempt.central || !attempt.central->delegate()) {
        return;
    }
    const std::size_t cut = std::min<std::size_t>(script.byte() % (frame->size() + 1), kDoorWriteBlock);
    const std::span<const std::uint8_t> all(*frame);
    attempt.central->delegate()->valueUpdated(id, kDoorServiceUuid, kDoorCharacteristicUuid, all.first(cut));
    if (attempt.central && attempt.central->delegate()) {
        attempt.central->delegate()->valueUpdated(id, kDoorServiceUuid, kDoorCharacteristicUuid, all.subspan(cut));
    }
}

BleError maybeError(Script& script) {
    return (script.byte() & 1) ? BleError("scripted error") : std::nullopt;
}

// One event of the script on the air of the current attempt.
void event(Script& script, VirtualClock& clock, Attempt& attempt) {
    const std::uint8_t op = script.byte() % 12;
    if (op == 0) {
        clock.advance(std::chrono::milliseconds(script.u16()));
        return;
    }
    ScriptedCentral* central = attempt.central;
    BleCentralDelegate* delegate = central ? central->delegate() : nullptr;
    if (!delegate) {
        return;
    }
    const std::string id = peerId(script.byte());
    switch (op) {
    case 1: {
        const auto state = static_cast<BleAdapterState>(script.byte() % 6);
        central->setState(state);
        delegate->centralStateChanged(state);
        break;
    }
    case 2:
    case 3: {
        BleAdvertisement advertisement;
        advertisement.id = id;
        const std::uint8_t shape = script.byte();
        if (!(shape & 1)) {
            advertisement.name = advertisedName(script, attempt);
            attempt.air.namesOf[id].push_back(*advertisement.name);
        }
        if (!(shape & 2)) {
            advertisement.rssi = -static_cast<int>(script.byte());
        }
        advertisement.services = {(shape & 4) ? std::uint16_t(0x180F) : kDoorServiceUuid};
        if (shape & 8) {
            advertisement.manufacturerData[0x004C] = script.bytes(23);
        }
        delegate->peripheralDiscovered(advertisement);
        break;
    }
    case 4:
        central->setLink(id, BleLinkState::Connected);
        delegate->peripheralConnected(id);
        break;
    case 5:
        central->setLink(id, BleLinkState::Disconnected);
        delegate->peripheralConnectFailed(id, "scripted failure");
        break;
    case 6:
        central->setLink(id, BleLinkState::Disconnected);
        delegate->peripheralDisconnected(id);
        break;
    case 7: {
        std::vector<std::uint16_t> services;
        if (script.byte() & 1) services.push_back(kDoorServiceUuid);
        delegate->servicesDiscovered(id, services, maybeError(script));
        break;
    }
    case 8: {
        const std::uint8_t shape = script.byte();
        std::vector<BleCharacteristic> characteristics;
        if (shape & 1) {
            characteristics.push_back({kDoorCharacteristicUuid, bool(shape & 2), bool(shape & 4), bool(shape & 8)});
        }
        delegate->characteristicsDiscovered(id, (shape & 16) ? 0x180F : kDoorServiceUuid, characteristics,
                                            maybeError(script));
        break;
    }
    case 9: {
        const std::uint8_t shape = script.byte();
        delegate->notificationStateChanged(id, kDoorServiceUuid, (shape & 2) ? 0xFFE1 : kDoorCharacteristicUuid,
                                           !(shape & 1), maybeError(script));
        break;
    }
    case 10: {
        const auto noise = script.bytes(20);
        delegate->valueUpdated(id, kDoorServiceUuid, kDoorCharacteristicUuid, noise);
        break;
    }
    default:
        reply(script, attempt, id);
        break;
    }
}

}  // namespace
}  // namespace briarton

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace briarton;
    // OPEN_DOOR_FUZZ_LOG=1 keeps the door log, to follow one input.
    static const bool quiet = [] {
        spdlog::set_level(std::getenv("OPEN_DOOR_FUZZ_LOG") ? spdlog::level::debug : spdlog::level::off);
        return true;
    }();
    (void)quiet;
    Script script(data, size);
    VirtualClock clock(Date{std::chrono::sys_days{std::chrono::year{2024} / 5 / 6}});
    auto attempt = startAttempt(script, clock);
    while (!script.done()) {
        // Now and then the attempt is given up (its creator may drop it at any time) and another starts.
        if (script.byte() == 0xFF) {
            checkEnd(*attempt, false);
            attempt.reset();
            attempt = startAttempt(script, clock);
            continue;
        }
        event(script, clock, *attempt);
        checkEnd(*attempt, false);
    }
    clock.advance(std::chrono::minutes(1));
    checkEnd(*attempt, true);
    return 0;
}
