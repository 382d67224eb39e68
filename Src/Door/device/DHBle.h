#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "Door/device/BleCentral.h"
#include "Door/device/Clock.h"
#include "Door/device/DoorProtocol.h"
#include "Door/device/DoorReplyReader.h"
#include "Door/device/TimerSource.h"

namespace briarton {

// A door controller as the driver reports it: its platform id and its advertised name.
struct DoorPeripheral {
    std::string identifier;
    std::string name;
};

// What the driver reports; every method is optional. Calls arrive on the main thread.
class DHBleDelegate {
public:
    virtual ~DHBleDelegate() = default;
    virtual void initializeStausCallBack(BleAdapterState state) {}
    // 0: the link is ready for commands; 1: the connection failed or was not made in time; 2: the
    // link came up but could not be made ready (services, characteristic or notifications failed
    // or did not answer in time).
    virtual void connectDeviceCallBack(std::int64_t status) {}
    // The link to the active controller ended.
    virtual void disconnectDeviceCallBack() {}
    // A controller seen for the first time since the list of peripherals was last cleared.
    virtual void scanDeviceCallBack(const DoorPeripheral& peripheral, std::optional<int> rssi) {}
    virtual void scanDeviceEndCallBack() {}
    virtual void readDeviceInfoCallBack(std::int64_t status, std::uint32_t device, std::uint8_t configStatus) {}
    virtual void configDeviceCallBack(std::int64_t status) {}
    virtual void readConfigCallBack(std::int64_t status, std::uint16_t advInt, std::uint16_t connectInt,
                                    std::uint8_t txPower, std::uint16_t activeTime) {}
    virtual void modifyPasswordCallBack(std::int64_t status) {}
    virtual void modifyNameCallBack(std::int64_t status) {}
    virtual void openCloseDeviceCallBack(std::int64_t status, std::uint8_t battery) {}
    // The input state of a read-input reply. The controllers' reply does not say which byte holds
    // that state, so the driver accepts read-input replies and reports none of them.
    virtual void readInputCallBack(std::int64_t status, std::uint8_t inputStatus) {}
};

// How long making a door link may take: the connection, and each step of preparing it.
struct DoorLinkBounds {
    std::chrono::milliseconds connect{4'000};
    std::chrono::milliseconds step{2'000};
};

// The door controllers' driver: finds controllers that advertise FFE0, reports each once, connects
// one, prepares its link (FFE0, FFE6, notifications on), writes encrypted command frames in blocks
// of 20 bytes and turns reply frames into delegate calls. All of its state belongs to this
// instance, so overlapping attempts never share a reader, a pending block or a scan timer.
// A reply is reported only when it comes from the active link's FFE6 and answers the command last
// written there: the same command byte, device number and password. A stray or stale reply, or
// one of another door or password, is dropped with a log line. The replies carry no nonce, so a
// replayed earlier reply of the same door to the same command cannot be told apart.
//
// Every step of making a link has a bound, so a link never hangs: a connection not made within
// `connect` reports 1 (and is cancelled); each step of preparing it (services, characteristics,
// notifications) that fails or stays unanswered for `step` reports 2.
class DHBle final : private BleCentralDelegate {
public:
    using LinkBounds = DoorLinkBounds;
    enum class LinkStage { None, Connecting, Preparing, Ready };

    DHBle(std::unique_ptr<BleCentral> central, TimerSource& timers, const Clock& clock, const DoorKey& key,
          LinkBounds bounds = {});
    ~DHBle() override;

    void setDelegate(DHBleDelegate* delegate) { delegate_ = delegate; }
    BleAdapterState state() const { return central_->state(); }

    // Scans for FFE0 for the given time, then reports the end. −1 when Bluetooth is not powered on:
    // then nothing is scanned and no end follows. A new scan replaces a running one's timer.
    int scanDevice(double seconds);
    // Ends a running scan now, with its end callback.
    void stopScanDevice();

    const std::vector<DoorPeripheral>& peripherals() const { return peripherals_; }
    // Every controller is reported again after this.
    void clearPeripherals() { peripherals_.clear(); }

    const std::optional<std::string>& activePeripheral() const { return active_; }
    // Moving away from a link stops reading it at once, before its end is reported.
    void setActivePeripheral(std::optional<std::string> id);
    BleLinkState linkState(const std::string& id) const { return central_->linkState(id); }
    // How far the active controller's link has come.
    LinkStage linkStage() const;
    // Whether the active link that ended last had been made (connected) before it ended.
    bool lastEndedLinkWasMade() const { return lastEndedLinkWasMade_; }

    void connectDevice(const std::string& id);
    void disconnectDevice(const std::string& id);

    // The commands. Each builds, encrypts and writes one frame to the ready link of `id`; false
    // when nothing was written.
    [[nodiscard]] bool readDeviceInfo(const std::string& id, std::uint32_t password);
    [[nodiscard]] bool configDevice(const std::string& id, std::uint32_t deviceNum, std::uint32_t password,
                                    std::uint16_t advInt, std::uint16_t connectInt, std::uint8_t txPower,
                                    std::uint16_t activeTime);
    [[nodiscard]] bool readConfig(const std::string& id, std::uint32_t deviceNum, std::uint32_t password);
    [[nodiscard]] bool modifyPassword(const std::string& id, std::uint32_t deviceNum, std::uint32_t oldPassword,
                                      std::uint32_t newPassword);
    [[nodiscard]] bool modifyDeviceName(const std::string& id, std::uint32_t deviceNum, std::uint32_t password,
                                        std::span<const std::uint8_t> name);
    [[nodiscard]] bool readInput(const std::string& id, std::uint32_t deviceNum, std::uint32_t password);
    [[nodiscard]] bool openDevice(const std::string& id, std::uint32_t deviceNum, std::uint32_t password);
    [[nodiscard]] bool closeDevice(const std::string& id, std::uint32_t deviceNum, std::uint32_t password);

    // The current local time as the open and close commands carry it.
    std::uint32_t getDahaoTime() const { return packDoorTime(clock_.toLocal(clock_.now())); }
    // The local time that four bytes of a frame carry, read big-endian as the open command packs it.
    static LocalDateTime getDahaoDate(std::span<const std::uint8_t, 4> bytes);

    // Starts the reply reader afresh, seeking the next frame's header.
    void DhBleUserInit() { reader_.reset(); }

    // Console helpers of the link's plumbing. read() only says so: the controllers answer by
    // notification, and nothing reads FFE6 directly.
    void read(const std::string& id) const;
    void printPeripheralInfo(const DoorPeripheral& peripheral, std::optional<int> rssi) const;
    // A 16-bit service or characteristic number as the console shows it ("FFE0").
    static std::string CBUUIDToString(std::uint16_t uuid);
    // A platform id as the console shows it; "NULL" for none.
    static std::string UUIDToString(const std::optional<std::string>& identifier);
    // The two bytes of a 16-bit number exchanged.
    static constexpr std::uint16_t swap(std::uint16_t value) {
        return static_cast<std::uint16_t>((value << 8) | (value >> 8));
    }

    // The advertised name without its first ten characters; the empty text for a shorter name.
    static std::string getDeviceName(const DoorPeripheral& peripheral) {
        constexpr std::size_t kSharedPrefix = 10;
        return peripheral.name.size() < kSharedPrefix ? std::string() : peripheral.name.substr(kSharedPrefix);
    }

private:
    struct Link {
        std::string id;
        bool writeWithoutResponse = false;
        bool ready = false;
        std::optional<DoorCommand> awaiting{};  // the command whose reply is expected
        std::uint32_t awaitingDevice = 0;       // its device number (any, for reading the device info)
        std::uint32_t awaitingPassword = 0;     // its password
        std::optional<std::uint32_t> newPassword{};  // a password change may answer with the new one
    };

    bool answersTheCommand(const DoorPayload& reply) const;

    bool send(const std::string& id, const DoorPayload& plain);
    bool writeBlock(const std::string& id, std::span<const std::uint8_t> block);
    void endActiveLink();
    // Bounds the next step of making the active link.
    void boundStep(std::chrono::milliseconds bound, const char* step);
    void preparationFailed(const std::string& why);
    void dispatch(const DoorReply& reply);

    void centralStateChanged(BleAdapterState state) override;
    void peripheralDiscovered(const BleAdvertisement& advertisement) override;
    void peripheralConnected(const std::string& id) override;
    void peripheralConnectFailed(const std::string& id, const std::string& error) override;
    void peripheralDisconnected(const std::string& id) override;
    void servicesDiscovered(const std::string& id, const std::vector<std::uint16_t>& services,
                            const BleError& error) override;
    void characteristicsDiscovered(const std::string& id, std::uint16_t service,
                                   const std::vector<BleCharacteristic>& characteristics,
                                   const BleError& error) override;
    void notificationStateChanged(const std::string& id, std::uint16_t service, std::uint16_t characteristic,
                                  bool enabled, const BleError& error) override;
    void valueUpdated(const std::string& id, std::uint16_t service, std::uint16_t characteristic,
                      std::span<const std::uint8_t> value) override;

    std::unique_ptr<BleCentral> central_;
    TimerSource& timers_;
    const Clock& clock_;
    DoorKey key_;
    DHBleDelegate* delegate_ = nullptr;
    DoorReplyReader reader_;
    std::vector<DoorPeripheral> peripherals_;
    std::optional<std::string> active_;
    std::optional<Link> link_;
    bool lastEndedLinkWasMade_ = false;
    LinkBounds bounds_;
    TimerHandle scanTimer_;
    TimerHandle secondBlock_;
    TimerHandle linkStep_;
};

}  // namespace briarton
