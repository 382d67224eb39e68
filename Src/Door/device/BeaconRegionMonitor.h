#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "Door/device/BleCentral.h"
#include "Door/device/IBeacon.h"
#include "Door/device/TimerSource.h"

namespace briarton {

// The numbers are the ones the state reports carry in the log.
enum class RegionState { Unknown = 0, Inside = 1, Outside = 2 };

// A beacon region: every beacon of the proximity UUID, narrowed by major and minor when given.
struct BeaconRegion {
    BeaconUuid proximityUuid{};
    std::optional<std::uint16_t> major;
    std::optional<std::uint16_t> minor;
    std::string identifier;

    bool contains(const IBeacon& beacon) const {
        return beacon.uuid == proximityUuid && (!major || *major == beacon.major) &&
               (!minor || *minor == beacon.minor);
    }
};

class BeaconRegionDelegate {
public:
    virtual ~BeaconRegionDelegate() = default;
    // After a request for the state and at every entry into and exit from the region.
    virtual void didDetermineState(RegionState state, const BeaconRegion& region) = 0;
};

// Decides from a Bluetooth scan whether the phone is inside a beacon region, as a phone's location
// service does by itself: the first advertisement of a beacon of the region means inside; no such
// advertisement for the exit time-out means outside. Without a matching advertisement since the
// start the state is unknown. A desktop scan gives no display-on event, so the state is reported
// only on a request and on a change. Main thread only.
class BeaconRegionMonitor final : private BleCentralDelegate {
public:
    BeaconRegionMonitor(std::unique_ptr<BleCentral> central, TimerSource& timers, BeaconRegion region,
                        std::chrono::milliseconds exitTimeout);
    ~BeaconRegionMonitor() override;
    BeaconRegionMonitor(const BeaconRegionMonitor&) = delete;
    BeaconRegionMonitor& operator=(const BeaconRegionMonitor&) = delete;

    void setDelegate(BeaconRegionDelegate* delegate) { delegate_ = delegate; }
    const BeaconRegion& region() const { return region_; }
    RegionState state() const { return state_; }

    // Reports the current state, later.
    void requestStateForRegion();
    // Scans while the adapter is on, from now on and whenever it comes on again.
    void startMonitoring();
    void stopMonitoring();

private:
    void setState(RegionState state);

    void centralStateChanged(BleAdapterState state) override;
    void peripheralDiscovered(const BleAdvertisement& advertisement) override;
    void peripheralConnected(const std::string&) override {}
    void peripheralConnectFailed(const std::string&, const std::string&) override {}
    void peripheralDisconnected(const std::string&) override {}
    void servicesDiscovered(const std::string&, const std::vector<std::uint16_t>&, const BleError&) override {}
    void characteristicsDiscovered(const std::string&, std::uint16_t, const std::vector<BleCharacteristic>&,
                                   const BleError&) override {}
    void notificationStateChanged(const std::string&, std::uint16_t, std::uint16_t, bool,
                                  const BleError&) override {}
    void valueUpdated(const std::string&, std::uint16_t, std::uint16_t, std::span<const std::uint8_t>) override {}

    std::unique_ptr<BleCentral> central_;
    TimerSource& timers_;
    BeaconRegion region_;
    std::chrono::milliseconds exitTimeout_;
    BeaconRegionDelegate* delegate_ = nullptr;
    RegionState state_ = RegionState::Unknown;
    bool monitoring_ = false;
    TimerHandle exitTimer_;
    TimerHandle stateReport_;
};

}  // namespace briarton
