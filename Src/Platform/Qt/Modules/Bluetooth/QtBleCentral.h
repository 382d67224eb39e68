#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include <QBluetoothDeviceInfo>
#include <QBluetoothLocalDevice>
#include <QObject>

#include "Door/device/BleCentral.h"

class QBluetoothDeviceDiscoveryAgent;
class QLowEnergyController;
class QLowEnergyService;

namespace briarton {

// The Bluetooth LE central over Qt Bluetooth (BlueZ on Linux). A peripheral's id is its device
// address. BlueZ does not filter a scan by service, so the filter is applied here. Without an
// adapter the central reports Unsupported and does nothing else. Main thread only.
class QtBleCentral final : public QObject, public BleCentral {
    Q_OBJECT
public:
    explicit QtBleCentral(QObject* parent = nullptr);
    ~QtBleCentral() override;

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
    struct Link {
        QLowEnergyController* controller = nullptr;
        BleLinkState state = BleLinkState::Disconnected;
        std::map<std::uint16_t, QLowEnergyService*> services;  // children of the controller
    };

    void adapterModeChanged(QBluetoothLocalDevice::HostMode mode);
    void startAgent();
    // Stops the agent when neither scan wants it any more.
    void stopAgentWhenIdle();
    void reportAdvertisement(const QBluetoothDeviceInfo& info);
    void watchService(const std::string& id, std::uint16_t service, QLowEnergyService* object);
    QLowEnergyService* service(const std::string& id, std::uint16_t service) const;
    void dropLink(const std::string& id);
    // Reports from the event loop, never inside a call.
    void later(std::function<void(BleCentralDelegate&)> event);

    BleCentralDelegate* delegate_ = nullptr;
    QBluetoothLocalDevice adapter_;
    BleAdapterState state_ = BleAdapterState::Unknown;
    QBluetoothDeviceDiscoveryAgent* agent_ = nullptr;
    std::optional<std::uint16_t> scanService_;
    std::optional<std::uint16_t> scanCompany_;
    std::map<std::string, QBluetoothDeviceInfo> seen_;
    std::map<std::string, Link> links_;
};

}  // namespace briarton
