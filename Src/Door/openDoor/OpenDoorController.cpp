/*
 * Runs one door attempt as a state machine driven by the sensor's callbacks. The adapter's
 * PoweredOn report starts scanning. Each pass either collects the controllers it hears or acts on
 * them at once. A connection leads to the open command, and the answer, silence or a dropped link
 * leads to a resend, a new pass or the result. Every path ends in finish, which runs once, cancels
 * both timers, stops a running pass, drops a link that has not opened the door and reports to the
 * delegate. The deadline timer armed in the constructor bounds the whole attempt and reports the
 * cause causeNow gives.
 */
#include "Door/openDoor/OpenDoorController.h"

#include <charconv>
#include <climits>
#include <tuple>
#include <utility>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

namespace briarton {

namespace {

// scanTimes_ starts at 1 and goes up as each pass starts. While it is at most 3, the running pass
// is one of the first two, which only gather. Above 3, the third and last pass has begun.
constexpr std::int64_t kLastPass = 3;
// refused() resends while errorOpenDoorTimes_ is below this. After the first command a door gets
// up to four resends, counts 0 to 3, before the attempt hangs up.
constexpr std::int64_t kMaxResends = 4;
// The shortest advertised name, in characters, that carries a device number; deviceText takes
// characters 2 to 9 of such a name.
constexpr std::size_t kNameLength = 10;

// Resetting has no case here and takes the default text.
const char* stateName(BleAdapterState state) {
    switch (state) {
    case BleAdapterState::Unknown: return "CBCentralManagerStateUnknown";
    case BleAdapterState::Unsupported: return "CBCentralManagerStateUnsupported";
    case BleAdapterState::Unauthorized: return "CBCentralManagerStateUnauthorized";
    case BleAdapterState::PoweredOff: return "CBCentralManagerStatePoweredOff";
    case BleAdapterState::PoweredOn: return "CBCentralManagerStatePoweredOn";
    default: return "未知";
    }
}

// Characters 2 to 9 of an advertised name of at least 10 characters: the device number's text.
// Counted in characters, not bytes, as the controllers' names are.
std::optional<std::string> deviceText(const std::string& name) {
    // Byte offsets where each UTF-8 character begins, meaning every byte that is not a
    // continuation byte of the form 10xxxxxx.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if ((static_cast<unsigned char>(name[i]) & 0xC0) != 0x80) {
            starts.push_back(i);
        }
    }
    if (starts.size() < kNameLength) {
        return std::nullopt;
    }
    // The text ends where the eleventh character starts, or at the end of the name when it has
    // exactly ten characters. Example: for a ten-character ASCII name, starts holds 0 to 9 and the
    // result is bytes 2 to 9.
    const std::size_t end = starts.size() > kNameLength ? starts[kNameLength] : name.size();
    return name.substr(starts[2], end - starts[2]);
}

// Accepts exactly eight hexadecimal digits, the form a door list entry holds. from_chars refuses a
// sign or a 0x prefix, the end check refuses trailing characters, and eight digits always fit 32
// bits.
std::optional<std::uint32_t> deviceNumber(const std::string& text) {
    std::uint32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (text.size() != 8 || error != std::errc{} || end != text.data() + text.size()) {
        spdlog::warn("door list entry {} is not a device number; skipped", text);
        return std::nullopt;
    }
    return value;
}

}  // namespace

OpenDoorController::OpenDoorController(std::unique_ptr<BleCentral> central, Services services,
                                       const DoorSettings& settings, OpenDoorTimings timings)
    : services_(services), timings_(timings), devicePassword_(settings.devicePassword) {
    const auto key = settings.doorKey();
    if (!key) {
        spdlog::error("door opening refused: the settings {} and {} are not set up (see the README)",
                      DoorSettings::kKeySetting, DoorSettings::kPasswordSetting);
        // The zero-delay timer delivers the result after construction returns, once the creator
        // has had the chance to set the delegate.
        deadline_ = TimerHandle(services_.timers, std::chrono::milliseconds{0}, [this] { finish("-1", kDoorsNotSetUp); });
        return;
    }
    // The sensor exists only when there is a key, and it reports to this controller through the
    // delegate interface.
    sensor_ = std::make_unique<DHBle>(std::move(central), services_.timers, services_.clock, *key, timings_.link);
    sensor_->setDelegate(this);
    deadline_ = TimerHandle(services_.timers, timings_.deadline, [this] {
        const std::string cause = causeNow();
        spdlog::warn("door attempt had no result within {} ms: {}", timings_.deadline.count(), cause);
        finish("-1", cause);
    });
}

// Clears the sensor's delegate pointer before this object goes away.
OpenDoorController::~OpenDoorController() {
    if (sensor_) {
        sensor_->setDelegate(nullptr);
    }
}

void OpenDoorController::initializeStausCallBack(BleAdapterState state) {
    // A finished attempt stays finished, whatever Bluetooth does later.
    if (finished_) {
        return;
    }
    spdlog::info("{}", stateName(state));
    switch (state) {
    case BleAdapterState::PoweredOn:
        // scanDevice returns at once while a link is in progress, so a repeated PoweredOn report
        // leaves a running link alone.
        scanDevice();
        break;
    // Nothing can come of waiting for these: the user hears it at once.
    case BleAdapterState::PoweredOff:
        finish("-1", kBluetoothOff);
        break;
    case BleAdapterState::Unsupported:
        finish("-1", kNoBluetooth);
        break;
    case BleAdapterState::Unauthorized:
        finish("-1", kBluetoothDenied);
        break;
    // The adapter is on its way; the deadline bounds the wait.
    case BleAdapterState::Unknown:
    case BleAdapterState::Resetting:
        break;
    }
}

std::string OpenDoorController::causeNow() const {
    switch (sensor_ ? sensor_->linkStage() : DHBle::LinkStage::None) {
    case DHBle::LinkStage::Connecting:
        // The same text connectDeviceCallBack gives for status 1.
        return kConnectFailed + std::string("1");
    case DHBle::LinkStage::Preparing:
        return kLinkNotReady;
    case DHBle::LinkStage::Ready:
        // The open command is out and its answer has not come.
        return doorFailure_.value_or(kNoAnswer);
    case DHBle::LinkStage::None:
        break;
    }
    if (scanTimes_ == 0) {
        return kBluetoothNotReady;  // never scanned: the adapter never came on
    }
    return doorFailure_.value_or(kNoDoorFound);
}

// Begins the attempt's scanning. It resets the pass timing and count, refuses an expired key,
// empties both lists of heard controllers and starts the first pass.
void OpenDoorController::scanDevice() {
    if (linkInProgress()) {
        return;
    }
    scanTimeOutSecond_ = 0.5f;
    scanTimes_ = 1;
    if (keyExpired()) {
        DoorFeedback& feedback = services_.feedback;
        finish("-1", kKeyExpired);
        feedback.showAlert("", kKeyExpired, "确定");
        return;
    }
    sensor_->clearPeripherals();
    peripheralViewControllerArray_.clear();
    startScan();
}

// The key opens through its last day. It expires only once today's local date is past the term's
// last date, compared as year, month, day, so a term ending on day D still opens on D and fails
// from the next day. No term means no expiry.
bool OpenDoorController::keyExpired() const {
    const auto until = services_.access.canAccessTime();
    if (!until) {
        return false;
    }
    const LocalDateTime last = services_.clock.toLocal(*until);
    const LocalDateTime today = services_.clock.toLocal(services_.clock.now());
    return std::tie(last.year, last.month, last.day) < std::tie(today.year, today.month, today.day);
}

// Starts the next pass if one is left, then sets the timeout of the one after. Trace: count 1
// gives a 0.5 s pass and next 2 s, count 2 gives a 2 s pass and next 10 s, and count 3 gives the
// 10 s pass. At count 4 or more it only logs.
void OpenDoorController::startScan() {
    // One pass at a time: a second pass started alongside would end the attempt early.
    if (passRunning_) {
        return;
    }
    if (scanTimes_ <= kLastPass) {
        // Only a pass the sensor accepted (return 0) counts as running, but the count goes up
        // either way.
        passRunning_ = sensor_->scanDevice(scanTimeOutSecond_) == 0;
        ++scanTimes_;
    }
    if (scanTimes_ == 2) {
        scanTimeOutSecond_ = 2.0f;
    } else if (scanTimes_ == 3) {
        scanTimeOutSecond_ = 10.0f;
    }
    spdlog::info("扫描次数==============================={}", scanTimes_);
    if (passRunning_ && openDoorDelegate_) {
        openDoorDelegate_->scanStarted();
    }
}

void OpenDoorController::scanDeviceCallBack(const DoorPeripheral& peripheral, std::optional<int> rssi) {
    if (finished_) {
        return;
    }
    // A name too short to carry a device number is ignored in every pass.
    const auto text = deviceText(peripheral.name);
    if (!text) {
        return;
    }
    spdlog::debug("scanTimes={}", scanTimes_);
    // In the first two passes every controller with a long enough name is kept for the pass's end,
    // on the door list or not.
    if (scanTimes_ <= kLastPass) {
        peripheralViewControllerArray_.push_back({peripheral, rssi});
        return;
    }
    // In the last pass, a permitted controller with a valid number is taken at once. A later one
    // heard replaces it through makeActive, which ends the earlier link.
    if (!permitted(*text)) {
        return;
    }
    const auto number = deviceNumber(*text);
    if (!number) {
        return;
    }
    deviceId_ = *number;
    makeActive(peripheral.identifier);
    // An already connected controller gets the command at once, as no connect callback will come
    // for it.
    if (sensor_->linkState(peripheral.identifier) == BleLinkState::Connected) {
        sendOpen();
    } else {
        sensor_->connectDevice(peripheral.identifier);
        spdlog::info("扫描步骤连接设备");
    }
}

void OpenDoorController::scanDeviceEndCallBack() {
    passRunning_ = false;
    if (finished_) {
        return;
    }
    // scanTimes_ above 3 means the last pass just ended.
    if (scanTimes_ > kLastPass) {
        // A link made late in the last pass may still open the door; its own end decides then.
        if (!linkInProgress() && !successOpenDoor_) {
            finish("-1", doorFailure_.value_or(kNoDoorFound));
        }
        return;
    }
    std::vector<Candidate> matches;
    // The list is emptied only by scanDevice, so at the second pass's end it holds what both
    // passes heard. Every stored candidate passed deviceText when heard, so text holds a value.
    for (const auto& candidate : peripheralViewControllerArray_) {
        const auto text = deviceText(candidate.peripheral.name);
        for (const auto& door : services_.access.OpenDoorEntitys()) {
            // A candidate is added once per matching door list entry. A duplicate entry only
            // repeats it, and getMaxRSSI keeps the first of equals.
            if (door.deviceId == *text && deviceNumber(*text)) {
                matches.push_back(candidate);
            }
        }
    }
    // With no match the next pass starts; after the second pass that is the 10 s pass, which
    // connects on hearing.
    if (matches.empty()) {
        startScan();
        return;
    }
    const Candidate chosen = getMaxRSSI(matches);
    // The chosen candidate passed deviceText and deviceNumber in the match above, so both
    // dereferences hold values.
    deviceId_ = *deviceNumber(*deviceText(chosen.peripheral.name));
    makeActive(chosen.peripheral.identifier);
    sensor_->connectDevice(chosen.peripheral.identifier);
    spdlog::info("连接设备");
}

// Needs a non-empty list; the caller returns before this when there are no matches. Example:
// strengths -70, none, -60, -60 pick the third.
const OpenDoorController::Candidate& OpenDoorController::getMaxRSSI(const std::vector<Candidate>& matches) {
    // An unknown strength ranks below every known one; on equal strength the earlier one stays.
    const Candidate* best = &matches.front();
    for (const auto& candidate : matches) {
        if (candidate.rssi.value_or(INT_MIN) > best->rssi.value_or(INT_MIN)) {
            best = &candidate;
        }
    }
    return *best;
}

// Compares the text exactly, so letter case must match the door list entry.
bool OpenDoorController::permitted(const std::string& deviceText) const {
    for (const auto& door : services_.access.OpenDoorEntitys()) {
        if (door.deviceId == deviceText) {
            return true;
        }
    }
    return false;
}

// Any state of the active controller other than Disconnected counts, connecting included.
bool OpenDoorController::linkInProgress() const {
    const auto& active = sensor_->activePeripheral();
    return active && sensor_->linkState(*active) != BleLinkState::Disconnected;
}

void OpenDoorController::makeActive(const std::string& id) {
    const auto& active = sensor_->activePeripheral();
    // Switching to another controller ends the old link and cancels its reply timer, so a late
    // timeout is not counted against the new door.
    if (active && *active != id) {
        sensor_->disconnectDevice(*active);
        replyTimer_.cancel();
    }
    // The new link starts as not hung up by the attempt, so its end counts as a drop unless
    // refused() hangs up.
    hangingUp_ = false;
    sensor_->setActivePeripheral(id);
}

void OpenDoorController::connectDeviceCallBack(std::int64_t status) {
    if (finished_) {
        return;
    }
    if (status != 0) {
        spdlog::warn("连接设备失败");
        // 2: connected, but the door's service could not be made ready.
        finish("-1", status == 2 ? std::string(kLinkNotReady) : kConnectFailed + std::to_string(status));
        return;
    }
    spdlog::info("发送开门指令");
    sendOpen();
}

void OpenDoorController::sendOpen() {
    const auto& active = sensor_->activePeripheral();
    // The command carries the device number found in the name and the password from the settings.
    // With no active controller or a failed write, the attempt ends at once.
    if (!active || !sensor_->openDevice(*active, deviceId_, devicePassword_)) {
        spdlog::warn("the open command could not be written");
        finish("-1", kWriteFailed);
        return;
    }
    // Unanswered, it counts as refused, so a silent controller gets the same resends.
    replyTimer_ = TimerHandle(services_.timers, timings_.replyTimeout, [this] {
        spdlog::warn("no answer to the open command within {} ms", timings_.replyTimeout.count());
        // Marks the failure as silence, so refused() records kNoAnswer rather than kRefused.
        silentDoor_ = true;
        refused();
    });
}

void OpenDoorController::openCloseDeviceCallBack(std::int64_t status, std::uint8_t) {
    if (finished_) {
        return;
    }
    replyTimer_.cancel();
    silentDoor_ = false;
    if (status != 0) {
        refused();
        return;
    }
    // successOpenDoor_ is set before the link is dropped, so disconnectDeviceCallBack neither
    // starts a pass nor records a drop.
    successOpenDoor_ = true;
    services_.feedback.vibrate();
    if (const auto& active = sensor_->activePeripheral()) {
        sensor_->disconnectDevice(*active);
    }
    // Lower-case hex without leading zeros, as the recorder expects: 0x0A1B2C3D becomes a1b2c3d.
    const std::string device = fmt::format("{:x}", deviceId_);
    const std::string openType = isAuto_ ? "01" : "02";
    // The door is open either way; the user hears when its record could not be kept.
    const bool kept = services_.recorder.saveOpenDoorList(device, openType);
    finish("0", kept ? kOpened : kOpenedNotRecorded);
}

void OpenDoorController::refused() {
    // The last door's failure is kept as the cause, unless a later drop replaces it.
    doorFailure_ = silentDoor_ ? kNoAnswer : kRefused;
    const auto& active = sensor_->activePeripheral();
    // Once the last pass has begun, no pass is left to rescan with. The link is ended, and the
    // disconnect callback or the pass's end reports.
    if (scanTimes_ > kLastPass) {
        if (active) {
            hangingUp_ = true;
            sensor_->disconnectDevice(*active);
        }
        return;
    }
    // A door that has lost its link cannot take a resend, so the next pass looks again.
    if (!active || sensor_->linkState(*active) != BleLinkState::Connected) {
        startScan();
        return;
    }
    // After the resends run out, the attempt hangs up. hangingUp_ keeps that end from counting as
    // a drop, and the disconnect callback starts the next pass.
    if (errorOpenDoorTimes_ >= kMaxResends) {
        hangingUp_ = true;
        sensor_->disconnectDevice(*active);
        return;
    }
    sendOpen();
    // errorOpenDoorTimes_ is never reset, so the resends are shared by every door the attempt
    // tries.
    ++errorOpenDoorTimes_;
}

void OpenDoorController::disconnectDeviceCallBack() {
    replyTimer_.cancel();
    // A door that was found and connected, and dropped the link before it opened, at whatever step:
    // the attempt must not end as if none were near.
    if (!std::exchange(hangingUp_, false) && sensor_->lastEndedLinkWasMade() && !successOpenDoor_) {
        spdlog::warn("the door dropped the link before it opened");
        doorFailure_ = kLinkDropped;
    }
    // An automatic attempt tells the delegate at every link end, even after success or the result.
    if (isAuto_ && openDoorDelegate_) {
        openDoorDelegate_->disconnectDevice();
    }
    if (successOpenDoor_ || finished_) {
        return;
    }
    // In a gathering phase the next pass follows.
    if (scanTimes_ <= kLastPass) {
        startScan();
        return;
    }
    if (openDoorDelegate_) {
        openDoorDelegate_->disconnectDevice();
    }
    // After the last pass nothing else can come: report now rather than at the deadline.
    if (!passRunning_) {
        finish("-1", doorFailure_.value_or(kNoDoorFound));
    }
}

void OpenDoorController::finish(const std::string& code, const std::string& value) {
    if (finished_) {
        return;
    }
    // finished_ is set before the cleanup, so any callback that stopping the scan or dropping the
    // link sets off returns before starting new work.
    finished_ = true;
    deadline_.cancel();
    replyTimer_.cancel();
    if (sensor_) {
        if (passRunning_) {
            sensor_->stopScanDevice();
        }
        // A successful door's link was already ended by openCloseDeviceCallBack.
        if (linkInProgress() && !successOpenDoor_) {
            sensor_->disconnectDevice(*sensor_->activePeripheral());
        }
    }
    spdlog::info("door attempt result {} {}", code, value);
    if (openDoorDelegate_) {
        // The value is the text for the user; the code is "0" for opened and "-1" for failed.
        openDoorDelegate_->openDoorResult(Dict{{"code", code}, {"value", value}});
    }
}

}  // namespace briarton
