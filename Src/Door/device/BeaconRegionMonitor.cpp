/*
 * Tracks whether the phone is inside the region from a manufacturer-data scan on a central this
 * object owns and is the delegate of, from construction until destruction. Each matching
 * advertisement re-arms the exit timer and marks the region inside; when the timer fires the
 * region is marked outside. setState reports only real changes. Monitoring must be started, and it
 * resumes by itself when the adapter powers on again.
 */
#include "Door/device/BeaconRegionMonitor.h"

#include <spdlog/spdlog.h>

namespace briarton {

BeaconRegionMonitor::BeaconRegionMonitor(std::unique_ptr<BleCentral> central, TimerSource& timers,
                                         BeaconRegion region, std::chrono::milliseconds exitTimeout)
    : central_(std::move(central)), timers_(timers), region_(std::move(region)), exitTimeout_(exitTimeout) {
    central_->setDelegate(this);
}

BeaconRegionMonitor::~BeaconRegionMonitor() { central_->setDelegate(nullptr); }

void BeaconRegionMonitor::requestStateForRegion() {
    // A zero delay still defers the report to the timer, so it never comes inside this call, and
    // it carries the state at the moment the timer fires.
    stateReport_ = TimerHandle(timers_, std::chrono::milliseconds{0}, [this] {
        if (delegate_) {
            delegate_->didDetermineState(state_, region_);
        }
    });
}

void BeaconRegionMonitor::startMonitoring() {
    monitoring_ = true;
    central_->startManufacturerScan(kAppleCompanyId);
}

void BeaconRegionMonitor::stopMonitoring() {
    monitoring_ = false;
    central_->stopManufacturerScan();
    // The state is left as it is; cancelling the timer only keeps it from turning outside.
    exitTimer_.cancel();
}

void BeaconRegionMonitor::centralStateChanged(BleAdapterState state) {
    if (state == BleAdapterState::PoweredOn && monitoring_) {
        central_->startManufacturerScan(kAppleCompanyId);
    }
}

void BeaconRegionMonitor::peripheralDiscovered(const BleAdvertisement& advertisement) {
    const auto beacon = iBeaconOf(advertisement);
    if (!monitoring_ || !beacon || !region_.contains(*beacon)) {
        return;
    }
    // The timer is armed before setState, so every repeated advertisement pushes the exit back by
    // the full time-out and replaces the pending timer.
    exitTimer_ = TimerHandle(timers_, exitTimeout_, [this] { setState(RegionState::Outside); });
    setState(RegionState::Inside);
}

void BeaconRegionMonitor::setState(RegionState state) {
    if (state == state_) {
        return;
    }
    state_ = state;
    spdlog::info("beacon region {}: {}", region_.identifier, state == RegionState::Inside ? "entered" : "left");
    if (delegate_) {
        delegate_->didDetermineState(state, region_);
    }
}

}  // namespace briarton
