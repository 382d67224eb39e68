/*
 * Plays a Bluetooth central against simulated door controllers and beacons, delivering every
 * result later from the timer source. Each peer keeps its link state, an open controller link and
 * a generation that every connect and every link end raises; deliverOnLink drops an event whose
 * link has changed since it was scheduled. One advertisement tick serves both scan kinds and runs
 * while either is on. Each controller's behaviour flags choose hangs, failures, a hidden
 * characteristic and link drops at set steps.
 */
#include "Door/device/SimulatedBleCentral.h"

#include "Door/device/DoorProtocol.h"

namespace briarton {

SimulatedBleCentral::SimulatedBleCentral(TimerSource& timers, const Clock& clock,
                                         std::vector<std::shared_ptr<SimulatedDoorController>> controllers,
                                         BleAdapterState initialState)
    : SimulatedBleCentral(timers, clock, std::move(controllers), initialState, Timing{}) {}

SimulatedBleCentral::SimulatedBleCentral(TimerSource& timers, const Clock& clock,
                                         std::vector<std::shared_ptr<SimulatedDoorController>> controllers,
                                         BleAdapterState initialState, Timing timing)
    : timers_(timers), clock_(clock), timing_(timing), state_(initialState) {
    for (auto& c : controllers) {
        const std::string id = c->identity().id;
        // Peers are keyed by each controller's identity id; a later controller with the same id
        // replaces the earlier one.
        peers_[id].controller = std::move(c);
    }
    // The first state report waits for a zero-delay timer, so a delegate set after construction
    // hears it.
    deliver(std::chrono::milliseconds{0}, [this](BleCentralDelegate& d) { d.centralStateChanged(state_); });
}

SimulatedBleCentral::~SimulatedBleCentral() = default;

SimulatedBleCentral::Peer* SimulatedBleCentral::find(const std::string& id) {
    const auto it = peers_.find(id);
    return it == peers_.end() ? nullptr : &it->second;
}

const SimulatedBleCentral::Peer* SimulatedBleCentral::find(const std::string& id) const {
    const auto it = peers_.find(id);
    return it == peers_.end() ? nullptr : &it->second;
}

void SimulatedBleCentral::deliver(std::chrono::milliseconds delay, std::function<void(BleCentralDelegate&)> event) {
    timers_.schedule(delay, [this, alive = std::weak_ptr<bool>(alive_), event = std::move(event)] {
        // alive_ expires with this object, so an event whose timer outlives the central does
        // nothing; the delegate is read when the timer fires, and with none the event is lost.
        if (alive.lock() && delegate_) {
            event(*delegate_);
        }
    });
}

void SimulatedBleCentral::deliverOnLink(const std::string& id, std::chrono::milliseconds delay,
                                        std::function<void(BleCentralDelegate&, Peer&)> event) {
    // The id must name a known peer: find's result is dereferenced here and again when the event
    // fires.
    const std::uint64_t generation = find(id)->generation;
    deliver(delay, [this, id, generation, event = std::move(event)](BleCentralDelegate& d) {
        Peer* peer = find(id);
        // Example: connect raises the generation to 1 and schedules its result; a disconnect
        // before timing_.connect raises it to 2, so the result is dropped and the delegate hears
        // only the disconnect.
        if (peer->generation == generation) {
            event(d, *peer);
        }
    });
}

void SimulatedBleCentral::setAdapterState(BleAdapterState state) {
    state_ = state;
    if (state != BleAdapterState::PoweredOn) {
        // Going off ends both scans and every link that is connecting or connected; coming back on
        // restarts neither.
        stopScan();
        stopManufacturerScan();
        for (auto& [id, peer] : peers_) {
            if (peer.state != BleLinkState::Disconnected) {
                endLink(peer, id);
            }
        }
    }
    deliver(std::chrono::milliseconds{0}, [state](BleCentralDelegate& d) { d.centralStateChanged(state); });
}

void SimulatedBleCentral::startScan(std::uint16_t service) {
    // Only the door service can be scanned; any other service, an adapter not powered on, or a
    // scan already running is ignored without an event.
    if (state_ != BleAdapterState::PoweredOn || service != kDoorServiceUuid || scanning_) {
        return;
    }
    scanning_ = true;
    // One tick loop serves both kinds; while a manufacturer scan runs, its loop is already
    // scheduled.
    if (!scanCompany_) {
        scheduleAdvertisements(std::chrono::milliseconds{0});
    }
}

void SimulatedBleCentral::stopScan() {
    scanning_ = false;
    if (!scanCompany_) {
        advertisementTick_.cancel();
    }
}

void SimulatedBleCentral::startManufacturerScan(std::uint16_t companyId) {
    // A second manufacturer scan is ignored even for another company id; only kAppleCompanyId
    // yields beacon advertisements.
    if (state_ != BleAdapterState::PoweredOn || scanCompany_) {
        return;
    }
    scanCompany_ = companyId;
    if (!scanning_) {
        scheduleAdvertisements(std::chrono::milliseconds{0});
    }
}

void SimulatedBleCentral::stopManufacturerScan() {
    scanCompany_.reset();
    if (!scanning_) {
        advertisementTick_.cancel();
    }
}

void SimulatedBleCentral::scheduleAdvertisements(std::chrono::milliseconds delay) {
    advertisementTick_ = TimerHandle(timers_, delay, [this] { advertise(); });
}

void SimulatedBleCentral::advertise() {
    const Date now = clock_.now();
    for (auto& [id, peer] : peers_) {
        // A door controller is heard only while disconnected and advertising at the clock's
        // present time; its name is asked for anew with each advertisement.
        if (scanning_ && peer.state == BleLinkState::Disconnected && peer.controller->advertisingAt(now) &&
            delegate_) {
            const auto& identity = peer.controller->identity();
            delegate_->peripheralDiscovered(
                {id, peer.controller->nameForNextAdvertisement(), identity.rssi, {kDoorServiceUuid}, {}});
        }
    }
    if (scanCompany_ == kAppleCompanyId) {
        for (const auto& beacon : beacons_) {
            // heard() runs before the delegate check, so a beacon's count and loss draw advance
            // even with no delegate.
            if (beacon->heard() && delegate_) {
                BleAdvertisement advertisement{beacon->id(), std::nullopt, beacon->rssi(), {}, {}};
                advertisement.manufacturerData[kAppleCompanyId] = iBeaconRecord(beacon->beacon());
                delegate_->peripheralDiscovered(advertisement);
            }
        }
    }
    // A delegate call above may have stopped both scans and cancelled the tick; the flags are read
    // again so that no new tick follows.
    if (scanning_ || scanCompany_) {
        scheduleAdvertisements(timing_.advertisementInterval);
    }
}

BleLinkState SimulatedBleCentral::linkState(const std::string& id) const {
    const Peer* peer = find(id);
    return peer ? peer->state : BleLinkState::Disconnected;
}

void SimulatedBleCentral::connect(const std::string& id) {
    Peer* peer = find(id);
    if (!peer || peer->state != BleLinkState::Disconnected || state_ != BleAdapterState::PoweredOn) {
        return;
    }
    peer->state = BleLinkState::Connecting;
    ++peer->generation;
    const auto& behaviour = peer->controller->behaviour();
    // A hanging connect stays Connecting with no event; only disconnect or the adapter going off
    // ends it.
    if (behaviour.hangConnect) {
        return;
    }
    const bool fail = behaviour.failConnect;
    deliverOnLink(id, timing_.connect, [this, id, fail](BleCentralDelegate& d, Peer& p) {
        if (fail) {
            p.state = BleLinkState::Disconnected;
            d.peripheralConnectFailed(id, "the peripheral did not answer");
            return;
        }
        p.state = BleLinkState::Connected;
        p.link = p.controller->openLink();
        d.peripheralConnected(id);
        // The drop check follows peripheralConnected, so a drop set for this step comes after the
        // connection was reported.
        dropAfter(SimulatedDoorController::LinkDrop::AfterConnecting, p, id);
    });
}

void SimulatedBleCentral::endLink(Peer& peer, const std::string& id) {
    peer.state = BleLinkState::Disconnected;
    peer.link.reset();
    peer.notifying = false;
    ++peer.generation;
    // Sent through deliver rather than deliverOnLink, since the generation just raised would drop
    // this report of the link's end.
    deliver(std::chrono::milliseconds{0}, [id](BleCentralDelegate& d) { d.peripheralDisconnected(id); });
}

void SimulatedBleCentral::dropAfter(SimulatedDoorController::LinkDrop step, Peer& peer, const std::string& id) {
    // Unless the receiver of the step ended the link itself meanwhile.
    if (peer.controller->behaviour().dropLink == step && peer.state == BleLinkState::Connected) {
        endLink(peer, id);
    }
}

void SimulatedBleCentral::disconnect(const std::string& id) {
    if (Peer* peer = find(id); peer && peer->state != BleLinkState::Disconnected) {
        endLink(*peer, id);
    }
}

void SimulatedBleCentral::discoverServices(const std::string& id) {
    Peer* peer = find(id);
    if (!peer || peer->state != BleLinkState::Connected) {
        return;
    }
    const bool fail = peer->controller->behaviour().failServiceDiscovery;
    if (peer->controller->behaviour().hangServiceDiscovery) {
        return;
    }
    deliverOnLink(id, timing_.gatt, [this, id, fail](BleCentralDelegate& d, Peer& p) {
        // A failed discovery reports no services with an error; the drop check for this step runs
        // whether or not it failed.
        d.servicesDiscovered(id, fail ? std::vector<std::uint16_t>{} : std::vector{kDoorServiceUuid},
                             fail ? BleError{"service discovery failed"} : std::nullopt);
        dropAfter(SimulatedDoorController::LinkDrop::AfterServices, p, id);
    });
}

void SimulatedBleCentral::discoverCharacteristics(const std::string& id, std::uint16_t service) {
    Peer* peer = find(id);
    if (!peer || peer->state != BleLinkState::Connected || service != kDoorServiceUuid) {
        return;
    }
    std::vector<BleCharacteristic> characteristics;
    // A hidden characteristic yields an empty list without an error, and setNotify and write then
    // refuse it as well.
    if (!peer->controller->behaviour().hideCharacteristic) {
        characteristics.push_back({kDoorCharacteristicUuid, true, true, true});
    }
    deliverOnLink(id, timing_.gatt, [this, id, characteristics](BleCentralDelegate& d, Peer& p) {
        d.characteristicsDiscovered(id, kDoorServiceUuid, characteristics, std::nullopt);
        dropAfter(SimulatedDoorController::LinkDrop::AfterCharacteristics, p, id);
    });
}

void SimulatedBleCentral::setNotify(const std::string& id, std::uint16_t service, std::uint16_t characteristic,
                                    bool enabled) {
    Peer* peer = find(id);
    if (!peer || peer->state != BleLinkState::Connected || service != kDoorServiceUuid ||
        characteristic != kDoorCharacteristicUuid || peer->controller->behaviour().hideCharacteristic) {
        return;
    }
    const bool fail = peer->controller->behaviour().failNotify;
    deliverOnLink(id, timing_.gatt, [id, enabled, fail](BleCentralDelegate& d, Peer& p) {
        // Notifications flow only when enabled and the descriptor write did not fail; a request to
        // disable also lands here and sets notifying false.
        p.notifying = enabled && !fail;
        d.notificationStateChanged(id, kDoorServiceUuid, kDoorCharacteristicUuid, p.notifying,
                                   fail ? BleError{"the descriptor write failed"} : std::nullopt);
    });
}

bool SimulatedBleCentral::write(const std::string& id, std::uint16_t service, std::uint16_t characteristic,
                                std::span<const std::uint8_t> bytes, bool withResponse) {
    Peer* peer = find(id);
    if (!peer || peer->state != BleLinkState::Connected || service != kDoorServiceUuid ||
        characteristic != kDoorCharacteristicUuid || peer->controller->behaviour().hideCharacteristic ||
        peer->controller->behaviour().failWrites) {
        // A rejected write returns false at once and no event follows.
        return false;
    }
    auto answer = peer->link->write(bytes, clock_.now());
    std::chrono::milliseconds delay{0};
    for (auto& notification : answer.notifications) {
        // Replies are spaced by timing_.reply each. Example: with 20 ms and two notifications they
        // arrive at 20 and 40 ms and a dropped link ends at 60 ms; with no notifications the drop
        // comes at 20 ms.
        delay += timing_.reply;
        deliverOnLink(id, delay, [id, notification = std::move(notification)](BleCentralDelegate& d, Peer& p) {
            // Whether notifications are on is read when the reply lands, not when the write was
            // made.
            if (p.notifying) {
                d.valueUpdated(id, kDoorServiceUuid, kDoorCharacteristicUuid, notification);
            }
        });
    }
    if (answer.dropLink) {
        deliverOnLink(id, delay + timing_.reply, [this, id](BleCentralDelegate&, Peer& p) { endLink(p, id); });
    }
    return true;
}

}  // namespace briarton
