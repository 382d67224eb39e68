#pragma once

#include <cstddef>
#include <optional>
#include <random>
#include <string>

#include "Door/device/IBeacon.h"

namespace briarton {

// An iBeacon transmitter at a door, for tests and for running the app without an adapter. The phone
// hears it while it is in range; a fading signal loses each advertisement with a probability.
class SimulatedBeacon {
public:
    SimulatedBeacon(std::string id, IBeacon beacon, std::optional<int> rssi = -70)
        : id_(std::move(id)), beacon_(beacon), rssi_(rssi) {}

    const std::string& id() const { return id_; }
    const IBeacon& beacon() const { return beacon_; }
    std::optional<int> rssi() const { return rssi_; }

    // The phone walks up to the beacon or away from it.
    void setInRange(bool inRange) { inRange_ = inRange; }
    bool inRange() const { return inRange_; }
    void setLoss(double probability, unsigned seed) {
        loss_ = std::bernoulli_distribution(probability);
        random_.seed(seed);
    }

    // Whether the next advertisement reaches the phone.
    bool heard() {
        const bool reaches = inRange_ && !loss_(random_);
        timesHeard_ += reaches ? 1 : 0;
        return reaches;
    }
    std::size_t timesHeard() const { return timesHeard_; }

private:
    std::string id_;
    IBeacon beacon_;
    std::optional<int> rssi_;
    bool inRange_ = false;
    std::bernoulli_distribution loss_{0.0};
    std::mt19937 random_;
    std::size_t timesHeard_ = 0;
};

}  // namespace briarton
