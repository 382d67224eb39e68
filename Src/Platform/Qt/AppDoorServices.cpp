#include "Platform/Qt/AppDoorServices.h"

#include <cstdlib>

#include <spdlog/spdlog.h>

#include "Platform/Qt/Modules/BluetoothCentral.h"
#include "ViewController/Home/openDoor/AutoOpenDoorController.h"
#include "ViewController/Home/device/SimulatedBleCentral.h"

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
        identity.key = settings_.doorKey().value_or(DoorKey{});
        identity.password = settings_.devicePassword;
        identity.device = static_cast<std::uint32_t>(std::strtoul(door.deviceId.c_str(), nullptr, 16));
        simulated_.push_back(std::make_shared<SimulatedDoorController>(identity));
    }
    if (!simulated_.empty()) {
        spdlog::info("doors: {} simulated door controllers stand in for the Bluetooth adapter", simulated_.size());
        beacon_ = std::make_shared<SimulatedBeacon>(
            "simulated-door-beacon", IBeacon{*parseBeaconUuid(AutoOpenDoorController::kDoorBeaconUuid), 1, 1, -59});
    }
}

AppDoorServices::~AppDoorServices() = default;

std::unique_ptr<OpenDoorController> AppDoorServices::makeOpenDoorController(bool isAuto, DoorFeedback* feedback) {
    if (!loggedIn_ || !loggedIn_()) {
        spdlog::info("doors: no attempt while nobody is logged in");
        return nullptr;
    }
    std::unique_ptr<BleCentral> central;
    if (simulated_.empty()) {
        central = Bluetooth::makeSystemCentral();
    } else {
        central = std::make_unique<SimulatedBleCentral>(timers_, clock_, simulated_);
    }
    auto controller = std::make_unique<OpenDoorController>(
        std::move(central), OpenDoorController::Services{timers_, clock_, access_, recorder_, feedback ? *feedback : feedback_}, settings_);
    controller->setIsAuto(isAuto);
    return controller;
}

std::unique_ptr<BleCentral> AppDoorServices::makeBeaconCentral() {
    if (simulated_.empty()) {
        return Bluetooth::makeSystemCentral();
    }
    auto central = std::make_unique<SimulatedBleCentral>(timers_, clock_, simulated_);
    central->setBeacons({beacon_});
    return central;
}

}  // namespace briarton
