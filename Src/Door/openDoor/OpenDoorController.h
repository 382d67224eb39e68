#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Door/device/BleCentral.h"
#include "Door/device/Clock.h"
#include "Door/device/DHBle.h"
#include "Door/device/DoorSettings.h"
#include "Door/device/TimerSource.h"
#include "Door/openDoor/DoorAccessSource.h"
#include "Door/openDoor/DoorFeedback.h"
#include "Door/openDoor/OpenDoorRecorder.h"
#include "Foundation/Dict.h"

namespace briarton {

// The receiver of an attempt's outcome; both methods are optional.
class OpenDoorDelegate {
public:
    virtual ~OpenDoorDelegate() = default;
    // {code: "0" opened or "-1" failed, value: the text for the user}; exactly once per attempt.
    virtual void openDoorResult(const Dict& result) {}
    // The door link ended (for an automatic attempt at every link end).
    virtual void disconnectDevice() {}
    // A pass of scanning has started: until it ends, the attempt needs the main thread only to
    // note the doors it hears.
    virtual void scanStarted() {}
};

struct OpenDoorTimings {
    // From creation to the result at the latest, whatever holds the attempt up: the three passes
    // of scanning take 12.5 seconds, and a door found late in the last one gets no more.
    std::chrono::milliseconds deadline{12'500};
    // An open command unanswered this long counts as refused.
    std::chrono::milliseconds replyTimeout{2'000};
    // The bounds of making a link: the connection, and each step of preparing it.
    DHBle::LinkBounds link{};
};

// One attempt to open a community door: checks the door key's term, scans in three passes of
// 0.5, 2 and 10 seconds for controllers whose name carries a device number of the account's door
// list, connects the strongest, sends the open command, resends it after refusals, and on success
// vibrates and hands the opening to the recorder. An attempt reports exactly one result, by its
// deadline at the latest, and never starts again once it has; its creator makes a new one for
// every attempt and destroys it after the result (not from inside a delegate call).
//
// A failure says its cause: Bluetooth off, missing or not allowed (at once), the doors' secrets
// not set up (at once), a connection not made, a link that never became ready, an open command
// that could not be written, a door that refused or never answered, a link that dropped at any
// moment after it was made, or no door found. Where the attempt stands when the deadline comes decides
// its cause then.
class OpenDoorController final : private DHBleDelegate {
public:
    struct Services {
        TimerSource& timers;
        const Clock& clock;
        const DoorAccessSource& access;
        OpenDoorRecorder& recorder;
        DoorFeedback& feedback;
    };

    static constexpr const char* kOpened = "开门成功";
    static constexpr const char* kOpenedNotRecorded = "开门成功，但开门记录未能保存";
    static constexpr const char* kKeyExpired = "你的钥匙已过期，请重新登陆!";
    static constexpr const char* kNoDoorFound = "没有发现门禁设备！";
    static constexpr const char* kConnectFailed = "连接设备_error";
    static constexpr const char* kBluetoothOff = "请打开蓝牙后再开门";
    static constexpr const char* kNoBluetooth = "本机没有蓝牙，无法开门";
    static constexpr const char* kBluetoothDenied = "没有使用蓝牙的权限，无法开门";
    static constexpr const char* kBluetoothNotReady = "蓝牙尚未就绪，请稍后再试";
    // The installation has no door secrets (DoorFrameKey, DoorDevicePassword); README says where.
    static constexpr const char* kDoorsNotSetUp = "本机门禁尚未设置，请见README的门禁设置";
    static constexpr const char* kLinkNotReady = "门禁设备未能就绪，请再试一次";
    static constexpr const char* kWriteFailed = "开门指令未能发出，请再试一次";
    static constexpr const char* kRefused = "门禁设备拒绝开门";
    static constexpr const char* kNoAnswer = "门禁设备没有应答，请再试一次";
    static constexpr const char* kLinkDropped = "门禁设备断开了连接，请再试一次";

    // The attempt starts with the central's first state report, later; set the delegate and
    // isAuto right after construction.
    OpenDoorController(std::unique_ptr<BleCentral> central, Services services, const DoorSettings& settings,
                       OpenDoorTimings timings = {});
    ~OpenDoorController() override;

    void setOpenDoorDelegate(OpenDoorDelegate* delegate) { openDoorDelegate_ = delegate; }
    void setIsAuto(bool isAuto) { isAuto_ = isAuto; }
    bool isAuto() const { return isAuto_; }
    bool finished() const { return finished_; }

private:
    struct Candidate {
        DoorPeripheral peripheral;
        std::optional<int> rssi;
    };

    void scanDevice();
    void startScan();
    static const Candidate& getMaxRSSI(const std::vector<Candidate>& matches);
    bool keyExpired() const;
    bool permitted(const std::string& deviceText) const;
    bool linkInProgress() const;
    void makeActive(const std::string& id);
    void sendOpen();
    void refused();
    // Why the attempt has not opened the door, as far as it has come.
    std::string causeNow() const;
    void finish(const std::string& code, const std::string& value);

    void initializeStausCallBack(BleAdapterState state) override;
    void connectDeviceCallBack(std::int64_t status) override;
    void disconnectDeviceCallBack() override;
    void scanDeviceCallBack(const DoorPeripheral& peripheral, std::optional<int> rssi) override;
    void scanDeviceEndCallBack() override;
    void openCloseDeviceCallBack(std::int64_t status, std::uint8_t battery) override;

    Services services_;
    OpenDoorTimings timings_;
    std::uint32_t devicePassword_ = 0;
    std::unique_ptr<DHBle> sensor_;  // none when the settings hold no usable key
    std::vector<Candidate> peripheralViewControllerArray_;
    std::uint32_t deviceId_ = 0;
    OpenDoorDelegate* openDoorDelegate_ = nullptr;
    bool isAuto_ = false;

    float scanTimeOutSecond_ = 0.5f;
    std::int64_t scanTimes_ = 0;
    std::int64_t errorOpenDoorTimes_ = 0;
    bool successOpenDoor_ = false;
    bool passRunning_ = false;
    bool finished_ = false;
    // A controller left an open command unanswered (cleared by any answer).
    bool silentDoor_ = false;
    // The attempt is ending the active link itself (after refusals), so its end is no drop.
    bool hangingUp_ = false;
    // Why the last door found did not open: it refused, never answered or dropped the link.
    std::optional<std::string> doorFailure_;
    TimerHandle deadline_;
    TimerHandle replyTimer_;
};

}  // namespace briarton
