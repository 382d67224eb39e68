/*
 * Drives door controllers over Bluetooth LE: it scans for the door service and connects to the one
 * peripheral the owner made active. It then prepares that link in three bounded steps (service
 * discovery, characteristic discovery, notification switch) before any encrypted command frame is
 * sent. active_ names the chosen controller, link_ holds the prepared link and the command
 * awaiting a reply, and reader_ assembles notified bytes into frames. The owner calls
 * setActivePeripheral, then connectDevice, and waits for connectDeviceCallBack(0) before sending
 * commands; code 1 means connecting failed or timed out, and 2 means preparation failed.
 */
#include "Door/device/DHBle.h"

#include <algorithm>
#include <chrono>

#include <spdlog/spdlog.h>

namespace briarton {

namespace {

// The pause between a frame's first write block and the rest of it.
constexpr std::chrono::milliseconds kSecondBlockDelay{300};
// Where the header puts the password, the device number and the first argument.
constexpr std::size_t kPasswordAt = 3;
constexpr std::size_t kDeviceAt = 7;
constexpr std::size_t kArgumentsAt = 11;

}  // namespace

DHBle::DHBle(std::unique_ptr<BleCentral> central, TimerSource& timers, const Clock& clock, const DoorKey& key,
             LinkBounds bounds)
    : central_(std::move(central)), timers_(timers), clock_(clock), key_(key), reader_(key), bounds_(bounds) {
    central_->setDelegate(this);
}

DHBle::~DHBle() { central_->setDelegate(nullptr); }

// Only logs: replies arrive by notification through valueUpdated, so there is nothing to read
// here.
void DHBle::read(const std::string& id) const {
    spdlog::info("begin reading");
    spdlog::info("now can reading......");
    spdlog::debug("nothing is read from {}: the controllers answer by notification", id);
}

void DHBle::printPeripheralInfo(const DoorPeripheral& peripheral, std::optional<int> rssi) const {
    spdlog::info("------------------------------------");
    spdlog::info("Peripheral Info :");
    // An empty identifier prints as NULL.
    spdlog::info("UUID : {}", UUIDToString(peripheral.identifier.empty() ? std::nullopt
                                                                         : std::optional(peripheral.identifier)));
    spdlog::info("RSSI : {}", rssi ? std::to_string(*rssi) : std::string("NULL"));
    spdlog::info("Name : {}", peripheral.name);
    spdlog::info("isConnected : {}", central_->linkState(peripheral.identifier) == BleLinkState::Connected);
    spdlog::info("-------------------------------------");
}

// Four upper-case hex digits: 0xFFE0 gives FFE0 and 0x1A gives 001A.
std::string DHBle::CBUUIDToString(std::uint16_t uuid) { return fmt::format("{:04X}", uuid); }

std::string DHBle::UUIDToString(const std::optional<std::string>& identifier) { return identifier.value_or("NULL"); }

// The bytes are read big-endian, so 01 02 03 04 packs to 0x01020304 before unpackDoorTime splits
// it.
LocalDateTime DHBle::getDahaoDate(std::span<const std::uint8_t, 4> bytes) {
    const std::uint32_t packed = std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
                                 std::uint32_t{bytes[2]} << 8 | std::uint32_t{bytes[3]};
    return unpackDoorTime(packed);
}

// Returns -1 and starts nothing unless the adapter is on, otherwise 0. The seconds are rounded to
// whole milliseconds, so 2.5 gives 2500 ms; when that timer fires, the scan stops and the end
// callback follows.
int DHBle::scanDevice(double seconds) {
    if (central_->state() != BleAdapterState::PoweredOn) {
        spdlog::warn("CoreBluetooth is not correctly initialized !");
        return -1;
    }
    const auto length = std::chrono::round<std::chrono::milliseconds>(std::chrono::duration<double>(seconds));
    scanTimer_ = TimerHandle(timers_, length, [this] {
        central_->stopScan();
        if (delegate_) {
            delegate_->scanDeviceEndCallBack();
        }
    });
    central_->startScan(kDoorServiceUuid);
    return 0;
}

void DHBle::stopScanDevice() {
    // Cancelling first keeps the timer from sending a second end callback; this one goes out even
    // when no scan was running.
    scanTimer_.cancel();
    central_->stopScan();
    if (delegate_) {
        delegate_->scanDeviceEndCallBack();
    }
}

void DHBle::setActivePeripheral(std::optional<std::string> id) {
    // Choosing another controller, or none, drops the prepared link, its timers and its reader
    // state here without disconnecting it. Its later events no longer match active_, so they are
    // ignored or answered with a disconnect.
    if (link_ && link_->id != id) {
        endActiveLink();
    }
    active_ = std::move(id);
}

void DHBle::connectDevice(const std::string& id) {
    // Nothing happens while the controller is already connecting or connected, so a second call
    // arms no second bound.
    if (central_->linkState(id) != BleLinkState::Disconnected) {
        return;
    }
    central_->connect(id);
    // A controller that is not active still gets a connect request, but peripheralConnected drops
    // it, so only the active one is bounded.
    if (active_ != id) {
        return;
    }
    // A connection not made within bounds_.connect is abandoned and reported with code 1;
    // peripheralConnected replaces this timer with the first preparation bound.
    linkStep_ = TimerHandle(timers_, bounds_.connect, [this, id] {
        spdlog::warn("the connection to {} was not made within {} ms; given up", id, bounds_.connect.count());
        central_->disconnect(id);
        if (delegate_) {
            delegate_->connectDeviceCallBack(1);
        }
    });
}

DHBle::LinkStage DHBle::linkStage() const {
    if (!active_) {
        return LinkStage::None;
    }
    // A link object exists from peripheralConnected on, so Preparing covers the three steps and
    // Ready their end. Before that, a central that is connecting or already connected reads as
    // Connecting.
    if (link_ && link_->id == *active_) {
        return link_->ready ? LinkStage::Ready : LinkStage::Preparing;
    }
    return central_->linkState(*active_) == BleLinkState::Disconnected ? LinkStage::None : LinkStage::Connecting;
}

void DHBle::boundStep(std::chrono::milliseconds bound, const char* step) {
    // Each step replaces the single linkStep_ timer, so only the current step is bounded. The step
    // name is kept as a pointer, so callers pass string literals.
    linkStep_ = TimerHandle(timers_, bound, [this, step, bound] {
        preparationFailed(fmt::format("no answer to the {} within {} ms", step, bound.count()));
    });
}

void DHBle::preparationFailed(const std::string& why) {
    // The link stays connected but never becomes ready, so send refuses commands to it.
    linkStep_.cancel();
    spdlog::warn("the link to {} cannot be made ready: {}", link_ ? link_->id : std::string("?"), why);
    if (delegate_) {
        delegate_->connectDeviceCallBack(2);
    }
}

// Clean-up waits for the peripheralDisconnected event.
void DHBle::disconnectDevice(const std::string& id) { central_->disconnect(id); }

bool DHBle::readDeviceInfo(const std::string& id, std::uint32_t password) {
    return send(id, DoorCommands::readDeviceInfo(password));
}

bool DHBle::configDevice(const std::string& id, std::uint32_t deviceNum, std::uint32_t password, std::uint16_t advInt,
                         std::uint16_t connectInt, std::uint8_t txPower, std::uint16_t activeTime) {
    return send(id, DoorCommands::configDevice(deviceNum, password, advInt, connectInt, txPower, activeTime));
}

bool DHBle::readConfig(const std::string& id, std::uint32_t deviceNum, std::uint32_t password) {
    return send(id, DoorCommands::readConfig(deviceNum, password));
}

bool DHBle::modifyPassword(const std::string& id, std::uint32_t deviceNum, std::uint32_t oldPassword,
                           std::uint32_t newPassword) {
    return send(id, DoorCommands::modifyPassword(deviceNum, oldPassword, newPassword));
}

bool DHBle::modifyDeviceName(const std::string& id, std::uint32_t deviceNum, std::uint32_t password,
                             std::span<const std::uint8_t> name) {
    return send(id, DoorCommands::modifyName(deviceNum, password, name));
}

bool DHBle::readInput(const std::string& id, std::uint32_t deviceNum, std::uint32_t password) {
    return send(id, DoorCommands::readInput(deviceNum, password));
}

bool DHBle::openDevice(const std::string& id, std::uint32_t deviceNum, std::uint32_t password) {
    return send(id, DoorCommands::open(deviceNum, password, getDahaoTime()));
}

bool DHBle::closeDevice(const std::string& id, std::uint32_t deviceNum, std::uint32_t password) {
    return send(id, DoorCommands::close(deviceNum, password, getDahaoTime()));
}

bool DHBle::send(const std::string& id, const DoorPayload& plain) {
    // Replies are read only from the active link, so commands go only there.
    if (!link_ || link_->id != id || !link_->ready) {
        spdlog::warn("door command 0x{:02X} not sent: no ready link to {}", plain.command(), id);
        return false;
    }
    // A payload that cannot be framed is refused before anything is written.
    const auto frame = encodeDoorFrame(DoorFrameDirection::Command, plain, key_);
    if (!frame) {
        return false;
    }
    // The first write is capped at kDoorWriteBlock bytes: with a 20-byte block, a 32-byte frame
    // goes out as 20 bytes now and 12 after kSecondBlockDelay.
    const std::size_t first = std::min(frame->size(), kDoorWriteBlock);
    if (!writeBlock(id, {frame->data(), first})) {
        return false;
    }
    if (frame->size() > first) {
        // The controllers take 20 bytes at a time; the rest follows after a pause. A new long frame
        // replaces a block still waiting.
        secondBlock_ = TimerHandle(timers_, kSecondBlockDelay,
                                   [this, id, rest = DoorFrame(frame->begin() + first, frame->end())] {
                                       // The rest is written only while the same link is still
                                       // current, and the result of that write reaches no one,
                                       // since send has already returned true.
                                       if (link_ && link_->id == id) {
                                           writeBlock(id, rest);
                                       }
                                   });
    }
    // The awaited command is recorded only after the first block is written, and each send
    // overwrites it, so only a reply to the latest command is accepted.
    link_->awaiting = static_cast<DoorCommand>(plain.command());
    link_->awaitingPassword = plain.u32(kPasswordAt);
    link_->awaitingDevice = plain.u32(kDeviceAt);
    // Only a password change may be answered with the new password; any other command clears it.
    link_->newPassword.reset();
    if (link_->awaiting == DoorCommand::ModifyPassword) {
        link_->newPassword = plain.u32(kArgumentsAt);
    }
    return true;
}

bool DHBle::answersTheCommand(const DoorPayload& reply) const {
    // An empty awaiting never equals a command, so once a reply is taken, a repeat of it is
    // dropped. link_ must be set, as valueUpdated ensures.
    if (link_->awaiting != static_cast<DoorCommand>(reply.command())) {
        return false;
    }
    const std::uint32_t password = reply.u32(kPasswordAt);
    // The reply may carry either the password sent or, after a ModifyPassword command, the new
    // password that command carried.
    const bool passwordMatches = password == link_->awaitingPassword || password == link_->newPassword;
    // A command sent to kAnyDoorDevice accepts a reply from any device number.
    const bool deviceMatches = link_->awaitingDevice == kAnyDoorDevice || reply.u32(kDeviceAt) == link_->awaitingDevice;
    return passwordMatches && deviceMatches;
}

bool DHBle::writeBlock(const std::string& id, std::span<const std::uint8_t> block) {
    // Writes expect a response unless the characteristic was found to take writes without one;
    // link_ must be set.
    const bool withResponse = !link_->writeWithoutResponse;
    if (!central_->write(id, kDoorServiceUuid, kDoorCharacteristicUuid, block, withResponse)) {
        spdlog::warn("Could not find characteristic with UUID FFE6 on service with UUID FFE0 on peripheral {}", id);
        return false;
    }
    return true;
}

void DHBle::centralStateChanged(BleAdapterState state) {
    if (delegate_) {
        delegate_->initializeStausCallBack(state);
    }
}

void DHBle::peripheralDiscovered(const BleAdvertisement& advertisement) {
    // A report without a name does not use up the controller's one report: its name often comes
    // only with the scan response.
    if (advertisement.id.empty() || !advertisement.name || advertisement.name->empty()) {
        return;
    }
    // A listed identifier only has its name refreshed, so the delegate hears of each identifier
    // once while it stays in peripherals_.
    const auto listed = std::find_if(peripherals_.begin(), peripherals_.end(),
                                     [&](const DoorPeripheral& p) { return p.identifier == advertisement.id; });
    DoorPeripheral peripheral{advertisement.id, *advertisement.name};
    if (listed != peripherals_.end()) {
        *listed = std::move(peripheral);
        return;
    }
    spdlog::debug("New peripheral is found... {}", advertisement.id);
    peripherals_.push_back(peripheral);
    if (delegate_) {
        delegate_->scanDeviceCallBack(peripheral, advertisement.rssi);
    }
}

void DHBle::peripheralConnected(const std::string& id) {
    if (active_ != id) {
        // A link the owner has moved away from while it was being made, or one it never asked
        // for: commands go only to the controller the owner chose.
        central_->disconnect(id);
        return;
    }
    // A fresh Link drops any awaited command left from an earlier one.
    link_ = Link{.id = id};
    boundStep(bounds_.step, "service discovery");
    central_->discoverServices(id);
    // The scan stops here but scanTimer_ keeps running, so the end callback still comes when it
    // fires.
    central_->stopScan();
}

void DHBle::peripheralConnectFailed(const std::string& id, const std::string& error) {
    spdlog::warn("failed to connect to peripheral {}: {}", id, error);
    // Only the active controller's failure ends its connect bound and reaches the delegate, as
    // code 1.
    if (active_ == id) {
        linkStep_.cancel();
    }
    if (active_ == id && delegate_) {
        delegate_->connectDeviceCallBack(1);
    }
}

void DHBle::peripheralDisconnected(const std::string& id) {
    spdlog::info("disconnected to the active peripheral");
    // The end of a link the owner has moved away from says nothing about the active one.
    if (active_ != id) {
        return;
    }
    // Recorded before endActiveLink clears link_: true when the link had at least reached
    // peripheralConnected.
    lastEndedLinkWasMade_ = link_.has_value();
    endActiveLink();
    // With active_ cleared, the owner must choose the controller again before a new connection is
    // bounded and kept.
    active_.reset();
    if (delegate_) {
        delegate_->disconnectDeviceCallBack();
    }
}

void DHBle::endActiveLink() {
    // Also discards half-assembled reply bytes and any pending second block, so the next link
    // starts clean.
    link_.reset();
    linkStep_.cancel();
    secondBlock_.cancel();
    reader_.reset();
}

void DHBle::servicesDiscovered(const std::string& id, const std::vector<std::uint16_t>& services,
                               const BleError& error) {
    // Events for any other link are ignored.
    if (!link_ || link_->id != id) {
        return;
    }
    if (error) {
        spdlog::warn("Service discovery was unsuccessfull ! {}", *error);
        preparationFailed("service discovery failed");
        return;
    }
    // A peripheral without the door service fails preparation with code 2, and the connection
    // itself stays.
    if (std::find(services.begin(), services.end(), kDoorServiceUuid) == services.end()) {
        spdlog::warn("Could not find service with UUID FFE0 on peripheral with UUID {}", id);
        preparationFailed("no service FFE0");
        return;
    }
    boundStep(bounds_.step, "characteristic discovery");
    central_->discoverCharacteristics(id, kDoorServiceUuid);
}

void DHBle::characteristicsDiscovered(const std::string& id, std::uint16_t service,
                                      const std::vector<BleCharacteristic>& characteristics, const BleError& error) {
    if (!link_ || link_->id != id || service != kDoorServiceUuid) {
        return;
    }
    if (error) {
        spdlog::warn("Characteristic discorvery unsuccessfull ! {}", *error);
        preparationFailed("characteristic discovery failed");
        return;
    }
    const auto found = std::find_if(characteristics.begin(), characteristics.end(),
                                    [](const BleCharacteristic& c) { return c.uuid == kDoorCharacteristicUuid; });
    if (found == characteristics.end()) {
        spdlog::warn("Could not find characteristic with UUID FFE6 on service with UUID FFE0 on peripheral {}", id);
        preparationFailed("no characteristic FFE6");
        return;
    }
    // Kept for writeBlock, which picks the write type from it.
    link_->writeWithoutResponse = found->writeWithoutResponse;
    spdlog::debug("Try to open notify");
    boundStep(bounds_.step, "notification switch");
    central_->setNotify(id, kDoorServiceUuid, kDoorCharacteristicUuid, true);
}

void DHBle::notificationStateChanged(const std::string& id, std::uint16_t service, std::uint16_t characteristic,
                                     bool enabled, const BleError& error) {
    if (!link_ || link_->id != id || service != kDoorServiceUuid || characteristic != kDoorCharacteristicUuid) {
        return;
    }
    if (error || !enabled) {
        spdlog::warn("Error in setting notification state for characteristic FFE6 of service FFE0 of {}. Error code was {}",
                     id, error.value_or("notifications off"));
        // Once the link is ready, a failed or switched-off notification is only logged and the
        // link stays ready.
        if (!link_->ready) {
            preparationFailed("notifications could not be switched on");
        }
        return;
    }
    linkStep_.cancel();
    link_->ready = true;
    // valueUpdated ignores notifications until the link is ready, so assembly starts fresh with
    // the first notification after this point.
    reader_.reset();
    if (delegate_) {
        delegate_->connectDeviceCallBack(0);
    }
}

void DHBle::valueUpdated(const std::string& id, std::uint16_t service, std::uint16_t characteristic,
                         std::span<const std::uint8_t> value) {
    if (!link_ || link_->id != id || !link_->ready || service != kDoorServiceUuid ||
        characteristic != kDoorCharacteristicUuid) {
        return;
    }
    // feed returns a payload only once a whole frame has arrived; partial input waits in reader_.
    const auto payload = reader_.feed(value);
    if (!payload) {
        return;
    }
    const auto reply = decodeDoorReply(*payload);
    if (!reply) {
        return;
    }
    // Matching uses the raw payload's fields. A dropped reply leaves the awaited command in place,
    // so the right reply can still come.
    if (!answersTheCommand(*payload)) {
        spdlog::warn("door reply 0x{:02X} from {} answers no command sent there (device or password differ); dropped",
                     static_cast<int>(reply->command), id);
        return;
    }
    link_->awaiting.reset();
    dispatch(*reply);
}

// Each command maps to its own callback, except Open and Close, which share one carrying status
// and battery. Without a delegate the reply is still consumed but reported to no one.
void DHBle::dispatch(const DoorReply& r) {
    if (!delegate_) {
        return;
    }
    switch (r.command) {
    case DoorCommand::ReadDeviceInfo:
        delegate_->readDeviceInfoCallBack(r.status, r.device, r.configStatus);
        break;
    case DoorCommand::ConfigDevice:
        delegate_->configDeviceCallBack(r.status);
        break;
    case DoorCommand::ReadConfig:
        delegate_->readConfigCallBack(r.status, r.advInt, r.connectInt, r.txPower, r.activeTime);
        break;
    case DoorCommand::ModifyPassword:
        delegate_->modifyPasswordCallBack(r.status);
        break;
    case DoorCommand::ModifyName:
        delegate_->modifyNameCallBack(r.status);
        break;
    case DoorCommand::ReadInput:
        // Accepted; which byte carries the input state is not known, so nothing is reported.
        break;
    case DoorCommand::Open:
    case DoorCommand::Close:
        delegate_->openCloseDeviceCallBack(r.status, r.battery);
        break;
    }
}

}  // namespace briarton
