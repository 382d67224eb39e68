#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace briarton {

enum class BleAdapterState { Unknown, Resetting, Unsupported, Unauthorized, PoweredOff, PoweredOn };
enum class BleLinkState { Disconnected, Connecting, Connected };

// One advertisement report. The id is the platform's stable name of the peripheral (a BlueZ device
// address); the name may be missing from a report when it comes only in the scan response.
struct BleAdvertisement {
    std::string id;
    std::optional<std::string> name;
    std::optional<int> rssi;  // missing when the platform does not know it
    std::vector<std::uint16_t> services;
    // The manufacturer-specific data by company id, each without the id's two bytes.
    std::map<std::uint16_t, std::vector<std::uint8_t>> manufacturerData;
};

struct BleCharacteristic {
    std::uint16_t uuid = 0;
    bool writeWithoutResponse = false;
    bool write = false;
    bool notify = false;
};

using BleError = std::optional<std::string>;

// What a central reports. Every event arrives on the main thread, later, never inside a call of
// BleCentral, so a receiver may call the central again from any event.
class BleCentralDelegate {
public:
    virtual ~BleCentralDelegate() = default;
    virtual void centralStateChanged(BleAdapterState state) = 0;
    virtual void peripheralDiscovered(const BleAdvertisement& advertisement) = 0;
    virtual void peripheralConnected(const std::string& id) = 0;
    virtual void peripheralConnectFailed(const std::string& id, const std::string& error) = 0;
    // The link ended, whoever ended it.
    virtual void peripheralDisconnected(const std::string& id) = 0;
    virtual void servicesDiscovered(const std::string& id, const std::vector<std::uint16_t>& services,
                                    const BleError& error) = 0;
    virtual void characteristicsDiscovered(const std::string& id, std::uint16_t service,
                                           const std::vector<BleCharacteristic>& characteristics,
                                           const BleError& error) = 0;
    virtual void notificationStateChanged(const std::string& id, std::uint16_t service,
                                          std::uint16_t characteristic, bool enabled,
                                          const BleError& error) = 0;
    virtual void valueUpdated(const std::string& id, std::uint16_t service, std::uint16_t characteristic,
                              std::span<const std::uint8_t> value) = 0;
};

// The Bluetooth LE central role, as far as the door controllers need it: scan by service, connect,
// discover one service's characteristics, switch notifications on, write, disconnect. Services and
// characteristics are 16-bit Bluetooth UUIDs. The first state report follows construction, later.
// Main thread only.
class BleCentral {
public:
    virtual ~BleCentral() = default;

    virtual void setDelegate(BleCentralDelegate* delegate) = 0;
    virtual BleAdapterState state() const = 0;

    // Reports every advertisement of peripherals that advertise the service, repeats included.
    virtual void startScan(std::uint16_t service) = 0;
    virtual void stopScan() = 0;
    // Reports, beside any service scan, every advertisement that carries manufacturer data of the
    // company (an iBeacon transmitter's, for one), repeats included.
    virtual void startManufacturerScan(std::uint16_t companyId) = 0;
    virtual void stopManufacturerScan() = 0;

    virtual BleLinkState linkState(const std::string& id) const = 0;
    virtual void connect(const std::string& id) = 0;
    virtual void disconnect(const std::string& id) = 0;
    virtual void discoverServices(const std::string& id) = 0;
    virtual void discoverCharacteristics(const std::string& id, std::uint16_t service) = 0;
    virtual void setNotify(const std::string& id, std::uint16_t service, std::uint16_t characteristic,
                           bool enabled) = 0;
    // False when nothing was sent: no link, or the characteristic is not (yet) discovered.
    [[nodiscard]] virtual bool write(const std::string& id, std::uint16_t service, std::uint16_t characteristic,
                                     std::span<const std::uint8_t> bytes, bool withResponse) = 0;
};

}  // namespace briarton
