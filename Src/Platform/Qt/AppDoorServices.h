#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Qt/AppSettings.h"
#include "Platform/Qt/QtTimerSource.h"
#include "Door/device/BleCentral.h"
#include "Door/device/DoorSettings.h"
#include "Door/device/SharedBleCentral.h"
#include "Door/device/SimulatedBleCentral.h"
#include "Door/device/SimulatedBeacon.h"
#include "Door/device/SimulatedDoorController.h"
#include "Door/device/SystemClock.h"
#include "Door/openDoor/DoorAccessSource.h"
#include "Door/openDoor/LoggingDoorFeedback.h"
#include "Door/openDoor/OpenDoorController.h"
#include "Door/openDoor/OpenDoorRecorder.h"

namespace briarton {

// What the app's door attempts run on: the account's door list, key term and door records as the
// business layer gives them, Qt timers, the system clock, feedback in the log, and the one central
// of the process, shared by the attempts and the beacon region, over the machine's adapter or, when
// the settings name simulated doors, among those (with a door beacon standing at them). No attempt
// starts while nobody is logged in. Main thread only.
class AppDoorServices final {
public:
    // The access source and recorder outlive this.
    AppDoorServices(DoorSettings settings, const std::vector<SimulatedDoor>& simulatedDoors,
                    std::function<bool()> loggedIn, const DoorAccessSource& access, OpenDoorRecorder& recorder);
    ~AppDoorServices();

    // A new attempt, which starts by itself; none while nobody is logged in. Its alerts and
    // vibration go to the feedback given, else to the log.
    std::unique_ptr<OpenDoorController> makeOpenDoorController(bool isAuto, DoorFeedback* feedback = nullptr);

    // The scan of the door beacon region, over the same central as the attempts.
    std::unique_ptr<BleCentral> makeBeaconCentral();
    // The central that the attempts and the beacon region share, made on first use.
    SharedBleCentral& sharedCentral();
    TimerSource& timers() { return timers_; }
    const Clock& clock() const { return clock_; }

    const std::vector<std::shared_ptr<SimulatedDoorController>>& simulatedDoors() const { return simulated_; }
    // The beacon at the simulated doors; none without simulated doors.
    SimulatedBeacon* simulatedBeacon() const { return beacon_.get(); }
    // The simulated adapter, whose Bluetooth the demo switches on and off; none without simulated
    // doors.
    SimulatedBleCentral* simulatedAdapter();

private:
    DoorSettings settings_;
    std::function<bool()> loggedIn_;
    const DoorAccessSource& access_;
    OpenDoorRecorder& recorder_;
    QtTimerSource timers_;
    SystemClock clock_;
    LoggingDoorFeedback feedback_;
    std::vector<std::shared_ptr<SimulatedDoorController>> simulated_;
    std::shared_ptr<SimulatedBeacon> beacon_;
    SimulatedBleCentral* simulatedAdapter_ = nullptr;  // owned by shared_
    std::unique_ptr<SharedBleCentral> shared_;
};

}  // namespace briarton
