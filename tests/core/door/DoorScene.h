/*
 * Test scaffolding for OpenDoorController on virtual time. It stands in for the app services the
 * controller calls and records every call they receive. A test first calls permit and addDoor,
 * then start, which builds a fresh SimulatedBleCentral over the scene's doors and wires a
 * controller to the shared fakes. runAttempt then advances the VirtualClock so the attempt's
 * timers fire. Several attempts can share one scene, so recorder and feedback entries build up
 * across all of them.
 */
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Door/device/SimulatedBleCentral.h"
#include "Door/device/SimulatedDoorController.h"
#include "Door/device/VirtualClock.h"
#include "Door/openDoor/OpenDoorController.h"
#include "core/door/DoorTestBytes.h"

namespace briarton::test {

// Supplies the permitted-door list and the access term; tests set both fields directly before
// start.
struct FakeDoorAccess final : DoorAccessSource {
    std::vector<PermittedDoor> doors;
    std::optional<Date> until;
    std::vector<PermittedDoor> OpenDoorEntitys() const override { return doors; }
    std::optional<Date> canAccessTime() const override { return until; }
};

// Keeps each (device id, open type) pair it accepts. Its return value tells the controller whether
// the record was stored.
struct RecordingRecorder final : OpenDoorRecorder {
    std::vector<std::pair<std::string, std::string>> saved;
    bool keeps = true;  // false: a store that refuses every record
    // With keeps false, nothing is saved and false is returned; the controller then reports
    // kOpenedNotRecorded.
    bool saveOpenDoorList(const std::string& deviceId, const std::string& openType) override {
        if (keeps) {
            saved.emplace_back(deviceId, openType);
        }
        return keeps;
    }
};

// Counts vibrations and keeps each alert as title, message and button, in the order they were
// shown.
struct RecordingFeedback final : DoorFeedback {
    int vibrations = 0;
    std::vector<std::array<std::string, 3>> alerts;
    void vibrate() override { ++vibrations; }
    void showAlert(const std::string& title, const std::string& message, const std::string& button) override {
        alerts.push_back({title, message, button});
    }
};

// One delegate result: when it arrived on the virtual clock, plus its code and value strings.
struct Result {
    Date at;
    std::string code;
    std::string value;
};

// Time-stamps each result on the scene clock, so tests can check how late it came and whether it
// came more than once.
struct RecordingDelegate final : OpenDoorDelegate {
    explicit RecordingDelegate(const Clock& clock) : clock(clock) {}
    const Clock& clock;
    std::vector<Result> results;
    int disconnects = 0;
    // Reads the "code" and "value" entries as strings; these are the only two fields the tests
    // compare.
    void openDoorResult(const Dict& result) override {
        results.push_back({clock.now(), result.at("code").get<std::string>(), result.at("value").get<std::string>()});
    }
    void disconnectDevice() override { ++disconnects; }
};

// Settings that match the simulated doors' default key and password; the key is copied into a byte
// vector.
inline DoorSettings testSettings() {
    return {{kTestDoorKey.begin(), kTestDoorKey.end()}, kTestPassword};
}

// The doors of a hall on virtual time, and the attempts of a phone among them.
class DoorScene {
public:
    // One run of the controller. The delegate is a member, so its address stays valid for as long
    // as the controller holds it.
    struct Attempt {
        explicit Attempt(const Clock& clock) : delegate(clock) {}
        RecordingDelegate delegate;
        // Owned by the controller; gone at once when the settings hold no usable key.
        SimulatedBleCentral* central = nullptr;
        // Declared after the delegate, so it is destroyed first, and the delegate outlives the
        // controller that points at it.
        std::unique_ptr<OpenDoorController> controller;
    };

    // 2015-03-07 14:05:09, read in UTC by the virtual clock.
    static Date startTime() {
        using namespace std::chrono;
        return Date{sys_days{year{2015} / March / 7} + hours{14} + minutes{5} + seconds{9}};
    }

    // Converts an offset in seconds, rounded to microseconds, to a time on the scene clock. For
    // example, at(12.5) is the start plus 12 500 000 µs; negative offsets give earlier times.
    Date at(double seconds) const {
        return startTime() + std::chrono::round<std::chrono::microseconds>(std::chrono::duration<double>(seconds));
    }

    // Each id also gets a display name, "door " followed by the id; matching uses the id text.
    void permit(std::initializer_list<std::string> deviceIds) {
        for (const auto& id : deviceIds) access.doors.push_back({id, "door " + id});
    }

    // A controller named `name`; its device number is the name's characters 2-9 when they are hex.
    std::shared_ptr<SimulatedDoorController> addDoor(const std::string& name, std::optional<int> rssi = -60,
                                                     SimulatedDoorController::Behaviour behaviour = {},
                                                     DoorKey key = kTestDoorKey) {
        // The id is "sim-" plus the door's index plus the name, so it stays unique even when two
        // doors share a name.
        SimulatedDoorController::Identity identity;
        identity.id = "sim-" + std::to_string(doors.size()) + "-" + name;
        identity.name = name;
        identity.rssi = rssi;
        identity.key = key;
        identity.password = kTestPassword;
        // substr(2, 8) takes the eight characters after the first two, and strtoul stops at the
        // first non-hex digit. For example, "ZQ00A1B2C3" gives 0x00A1B2C3 and "ZQ00A1B2CG" gives
        // 0xA1B2C. Names shorter than 10 characters keep the default device.
        if (name.size() >= 10) {
            identity.device = static_cast<std::uint32_t>(std::strtoul(name.substr(2, 8).c_str(), nullptr, 16));
        }
        doors.push_back(std::make_shared<SimulatedDoorController>(identity, behaviour));
        return doors.back();
    }

    // Call it after every addDoor, because the central is built over the doors present at this
    // moment.
    std::unique_ptr<Attempt> start(bool isAuto = false, BleAdapterState adapter = BleAdapterState::PoweredOn,
                                   const DoorSettings& settings = testSettings(), OpenDoorTimings timings = {}) {
        // The attempt is heap-allocated so that the delegate's address, handed to the controller,
        // never moves.
        auto attempt = std::make_unique<Attempt>(clock);
        // The clock goes in twice, matching the central's two clock parameters. The adapter state
        // sets how the simulated Bluetooth starts out.
        auto central = std::make_unique<SimulatedBleCentral>(clock, clock, doors, adapter);
        attempt->central = central.get();
        // The controller takes ownership of the central; attempt->central stays a non-owning view
        // for tests.
        attempt->controller = std::make_unique<OpenDoorController>(
            std::move(central), OpenDoorController::Services{clock, clock, access, recorder, feedback}, settings, timings);
        // The delegate and auto flag are set before any clock advance, so no result can fire
        // before they are in place.
        attempt->controller->setOpenDoorDelegate(&attempt->delegate);
        attempt->controller->setIsAuto(isAuto);
        return attempt;
    }

    // Runs a virtual minute: longer than any attempt, so late or repeated results show.
    void runAttempt() { clock.advance(std::chrono::seconds(60)); }

    // Declared first so it exists before anything built from the scene refers to it. It starts at
    // startTime.
    VirtualClock clock{startTime()};
    FakeDoorAccess access;
    RecordingRecorder recorder;
    RecordingFeedback feedback;
    std::vector<std::shared_ptr<SimulatedDoorController>> doors;
};

}  // namespace briarton::test
