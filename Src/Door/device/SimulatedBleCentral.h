#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Door/device/BleCentral.h"
#include "Door/device/Clock.h"
#include "Door/device/SimulatedBeacon.h"
#include "Door/device/SimulatedDoorController.h"
#include "Door/device/TimerSource.h"

namespace briarton {

// A Bluetooth central whose air holds simulated door controllers. Several centrals may share the
// same controllers, as several phones' attempts share the doors of a hall. Beacons of the hall
// advertise too, to a manufacturer scan. Every event is delivered through the timer source, after
// the delays below, never inside a call.
class SimulatedBleCentral final : public BleCentral {
public:
    struct Timing {
        std::chrono::milliseconds advertisementInterval{100};
        std::chrono::milliseconds connect{40};
        std::chrono::milliseconds gatt{10};   // each discovery and the notification switch
        std::chrono::milliseconds reply{20};  // from a write to each notification of its answer
    };

    SimulatedBleCentral(TimerSource& timers, const Clock& clock,
                        std::vector<std::shared_ptr<SimulatedDoorController>> controllers,
                        BleAdapterState initialState = BleAdapterState::PoweredOn);
    SimulatedBleCentral(TimerSource& timers, const Clock& clock,
                        std::vector<std::shared_ptr<SimulatedDoorController>> controllers,
                        BleAdapterState initialState, Timing timing);
    ~SimulatedBleCentral() override;

    // The user switches Bluetooth: links and the scan end when it is no longer powered on.
    void setAdapterState(BleAdapterState state);
    bool scanning() const { return scanning_; }
    void setBeacons(std::vector<std::shared_ptr<SimulatedBeacon>> beacons) { beacons_ = std::move(beacons); }

    void setDelegate(BleCentralDelegate* delegate) override { delegate_ = delegate; }
    BleAdapterState state() const override { return state_; }
    void startScan(std::uint16_t service) override;
    void stopScan() override;
    void startManufacturerScan(std::uint16_t companyId) override;
    void stopManufacturerScan() override;
    BleLinkState linkState(const std::string& id) const override;
    void connect(const std::string& id) override;
    void disconnect(const std::string& id) override;
    void discoverServices(const std::string& id) override;
    void discoverCharacteristics(const std::string& id, std::uint16_t service) override;
    void setNotify(const std::string& id, std::uint16_t service, std::uint16_t characteristic,
                   bool enabled) override;
    [[nodiscard]] bool write(const std::string& id, std::uint16_t service, std::uint16_t characteristic,
                             std::span<const std::uint8_t> bytes, bool withResponse) override;

private:
    struct Peer {
        std::shared_ptr<SimulatedDoorController> controller;
        BleLinkState state = BleLinkState::Disconnected;
        std::uint64_t generation = 0;  // events of an earlier link are dropped
        std::unique_ptr<SimulatedDoorController::Link> link;
        bool notifying = false;
    };

    Peer* find(const std::string& id);
    const Peer* find(const std::string& id) const;
    // Delivers later, unless the central has gone or, for link events, the link has changed.
    void deliver(std::chrono::milliseconds delay, std::function<void(BleCentralDelegate&)> event);
    void deliverOnLink(const std::string& id, std::chrono::milliseconds delay,
                       std::function<void(BleCentralDelegate&, Peer&)> event);
    // Keeps the advertisement tick running while any scan does.
    void scheduleAdvertisements(std::chrono::milliseconds delay);
    void advertise();
    void endLink(Peer& peer, const std::string& id);
    // Ends the link when its controller drops it after this step.
    void dropAfter(SimulatedDoorController::LinkDrop step, Peer& peer, const std::string& id);

    TimerSource& timers_;
    const Clock& clock_;
    Timing timing_;
    std::map<std::string, Peer> peers_;
    std::vector<std::shared_ptr<SimulatedBeacon>> beacons_;
    std::optional<std::uint16_t> scanCompany_;
    BleCentralDelegate* delegate_ = nullptr;
    BleAdapterState state_;
    bool scanning_ = false;
    TimerHandle advertisementTick_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace briarton
