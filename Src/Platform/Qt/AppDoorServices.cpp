/*
 * Builds the door attempts and the beacon scan over one Bluetooth central, made on first use. The
 * constructor turns each configured simulated door into a controller that answers with the
 * settings' key and password, and adds a simulated beacon when there is at least one such door.
 * sharedCentral uses the system adapter when no simulated doors were configured and a simulated
 * central over those controllers otherwise. makeOpenDoorController and makeBeaconCentral each take
 * one user of that shared central.
 */
#include "Platform/Qt/AppDoorServices.h"

#include <cstdlib>

#include <spdlog/spdlog.h>

#include "Platform/Qt/Modules/BluetoothCentral.h"
#include "Door/openDoor/AutoOpenDoorController.h"
#include "Door/device/SimulatedBleCentral.h"

namespace briarton {

AppDoorServices::AppDoorServices(DoorSettings settings, const std::vector<SimulatedDoor>& simulatedDoors,
                                 std::function<bool()> loggedIn, const DoorAccessSource& access,
                                 OpenDoorRecorder& recorder)
    : settings_(std::move(settings)), loggedIn_(std::move(loggedIn)), access_(access), recorder_(recorder) {
    for (const SimulatedDoor& door : simulatedDoors) {
        SimulatedDoorController::Identity identity;
        identity.id = "simulated-" + door.deviceId;
        identity.name = door.name;
        identity.rssi = door.rssi;
        // Without a door key in the settings, the simulated door answers with a
        // default-constructed DoorKey.
        identity.key = settings_.doorKey().value_or(DoorKey{});
        identity.password = settings_.devicePassword;
        // The device id is read as hexadecimal, so "0000002A" gives 42; text with no leading
        // hexadecimal digit gives 0.
        identity.device = static_cast<std::uint32_t>(std::strtoul(door.deviceId.c_str(), nullptr, 16));
        simulated_.push_back(std::make_shared<SimulatedDoorController>(identity));
    }
    // The beacon exists only with simulated doors, which is why simulatedBeacon() is null
    // otherwise.
    if (!simulated_.empty()) {
        spdlog::info("doors: {} simulated door controllers stand in for the Bluetooth adapter", simulated_.size());
        beacon_ = std::make_shared<SimulatedBeacon>(
            "simulated-door-beacon", IBeacon{*parseBeaconUuid(AutoOpenDoorController::kDoorBeaconUuid), 1, 1, -59});
    }
}

AppDoorServices::~AppDoorServices() = default;

std::unique_ptr<OpenDoorController> AppDoorServices::makeOpenDoorController(bool isAuto, DoorFeedback* feedback) {
    // An empty loggedIn function counts as nobody logged in.
    if (!loggedIn_ || !loggedIn_()) {
        spdlog::info("doors: no attempt while nobody is logged in");
        return nullptr;
    }
    auto controller = std::make_unique<OpenDoorController>(
        sharedCentral().makeUser(), OpenDoorController::Services{timers_, clock_, access_, recorder_, feedback ? *feedback : feedback_}, settings_);
    controller->setIsAuto(isAuto);
    return controller;
}

std::unique_ptr<BleCentral> AppDoorServices::makeBeaconCentral() { return sharedCentral().makeUser(); }

SharedBleCentral& AppDoorServices::sharedCentral() {
    if (!shared_) {
        // One central for the whole process: the adapter has one discovery, which a scan of its own
        // for each attempt would stop for every other one.
        std::unique_ptr<BleCentral> central;
        if (simulated_.empty()) {
            central = Bluetooth::makeSystemCentral();
        } else {
            auto simulated = std::make_unique<SimulatedBleCentral>(timers_, clock_, simulated_);
            simulated->setBeacons({beacon_});
            // The raw pointer is taken before the move; from then on shared_ owns the simulated
            // central.
            simulatedAdapter_ = simulated.get();
            central = std::move(simulated);
        }
        shared_ = std::make_unique<SharedBleCentral>(std::move(central), timers_);
    }
    return *shared_;
}

SimulatedBleCentral* AppDoorServices::simulatedAdapter() {
    if (simulated_.empty()) {
        return nullptr;
    }
    // Called only to make sure the central, and with it simulatedAdapter_, exists.
    sharedCentral();
    return simulatedAdapter_;
}

}  // namespace briarton
