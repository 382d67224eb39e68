/*
 * Implements the Bluetooth Low Energy central on Qt Bluetooth. A single discovery agent serves
 * both the service scan and the manufacturer scan. Matching advertisements are reported and kept
 * in seen_ by id, so connect can build a QLowEnergyController from the latest info. links_ holds
 * each controller with its state and the service objects created by discoverCharacteristics;
 * notifications and writes go through those objects. Events reach the delegate either straight
 * from Qt signals or deferred through later(), which runs after the caller's call has returned.
 */
#include "Platform/Qt/Modules/Bluetooth/QtBleCentral.h"

#include <QBluetoothDeviceDiscoveryAgent>
#include <QBluetoothUuid>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QTimer>

#include <spdlog/spdlog.h>

namespace briarton {

namespace {

// A 16-bit short UUID, expanded by Qt onto the Bluetooth base UUID.
QBluetoothUuid uuid16(std::uint16_t value) { return QBluetoothUuid(static_cast<quint16>(value)); }

// Nullopt for a full 128-bit UUID that has no 16-bit form; services and characteristics with such
// UUIDs are left out of every report.
std::optional<std::uint16_t> shortUuid(const QBluetoothUuid& uuid) {
    bool ok = false;
    const quint16 value = uuid.toUInt16(&ok);
    return ok ? std::optional<std::uint16_t>(value) : std::nullopt;
}

// The device address, or the device UUID when the platform gives no address.
std::string idOf(const QBluetoothDeviceInfo& info) {
    const QBluetoothAddress address = info.address();
    return (address.isNull() ? info.deviceUuid().toString() : address.toString()).toStdString();
}

}  // namespace

// Without a valid adapter the state stays Unsupported for good, since no mode signal is connected.
// The first state is deferred through later(), so a delegate set right after construction still
// receives it once the event loop runs.
QtBleCentral::QtBleCentral(QObject* parent) : QObject(parent) {
    if (!adapter_.isValid()) {
        state_ = BleAdapterState::Unsupported;
    } else {
        state_ = adapter_.hostMode() == QBluetoothLocalDevice::HostPoweredOff ? BleAdapterState::PoweredOff
                                                                              : BleAdapterState::PoweredOn;
        QObject::connect(&adapter_, &QBluetoothLocalDevice::hostModeStateChanged, this,
                         &QtBleCentral::adapterModeChanged);
    }
    later([this](BleCentralDelegate& d) { d.centralStateChanged(state_); });
}

// Signals are cut first, so the disconnect and delete below send nothing to this object or its
// delegate while it is being destroyed.
QtBleCentral::~QtBleCentral() {
    for (auto& [id, link] : links_) {
        QObject::disconnect(link.controller, nullptr, this, nullptr);
        link.controller->disconnectFromDevice();
        delete link.controller;
    }
}

// The object passed to singleShot cancels the event if the central is destroyed first. The
// delegate is checked when the event runs, not when it is queued.
void QtBleCentral::later(std::function<void(BleCentralDelegate&)> event) {
    QTimer::singleShot(0, this, [this, event = std::move(event)] {
        if (delegate_) {
            event(*delegate_);
        }
    });
}

// Every mode except powered off counts as on. Power-off clears both scan filters, so the owner
// must start its scans again after power returns. Links are left to their controllers' own
// signals.
void QtBleCentral::adapterModeChanged(QBluetoothLocalDevice::HostMode mode) {
    const auto state = mode == QBluetoothLocalDevice::HostPoweredOff ? BleAdapterState::PoweredOff
                                                                     : BleAdapterState::PoweredOn;
    if (state == state_) {
        return;
    }
    state_ = state;
    if (state != BleAdapterState::PoweredOn) {
        stopScan();
        stopManufacturerScan();
    }
    if (delegate_) {
        delegate_->centralStateChanged(state);
    }
}

// Silently ignored unless the adapter is on. A new call replaces the service filter and leaves any
// manufacturer filter in place; a running agent picks it up at its next advertisement, because the
// filter is read in reportAdvertisement.
void QtBleCentral::startScan(std::uint16_t service) {
    if (state_ != BleAdapterState::PoweredOn) {
        return;
    }
    scanService_ = service;
    startAgent();
}

// The agent keeps running while the manufacturer filter is still set.
void QtBleCentral::stopScan() {
    scanService_.reset();
    stopAgentWhenIdle();
}

void QtBleCentral::startManufacturerScan(std::uint16_t companyId) {
    if (state_ != BleAdapterState::PoweredOn) {
        return;
    }
    scanCompany_ = companyId;
    startAgent();
}

void QtBleCentral::stopManufacturerScan() {
    scanCompany_.reset();
    stopAgentWhenIdle();
}

// The agent is created once and reused. deviceUpdated is reported as well, so changes to strength
// or data in an already-seen device's advertisement reach the delegate again.
void QtBleCentral::startAgent() {
    if (!agent_) {
        agent_ = new QBluetoothDeviceDiscoveryAgent(this);
        agent_->setLowEnergyDiscoveryTimeout(0);  // until stopped
        QObject::connect(agent_, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this,
                         &QtBleCentral::reportAdvertisement);
        QObject::connect(agent_, &QBluetoothDeviceDiscoveryAgent::deviceUpdated, this,
                         [this](const QBluetoothDeviceInfo& info, QBluetoothDeviceInfo::Fields) {
                             reportAdvertisement(info);
                         });
        QObject::connect(agent_, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this,
                         [this](QBluetoothDeviceDiscoveryAgent::Error) {
                             // The error is only logged; nothing is reported to the delegate.
                             spdlog::warn("Bluetooth scan failed: {}", agent_->errorString().toStdString());
                         });
    }
    if (!agent_->isActive()) {
        agent_->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    }
}

void QtBleCentral::stopAgentWhenIdle() {
    if (!scanService_ && !scanCompany_ && agent_ && agent_->isActive()) {
        agent_->stop();
    }
}

// Reports only Low Energy devices that match a current filter while the agent is running. For
// example, with scanService_ 0x180D, a device listing 0x180D passes even when no manufacturer
// filter is set. The isActive check drops signals that arrive after a stop.
void QtBleCentral::reportAdvertisement(const QBluetoothDeviceInfo& info) {
    const bool ofService = scanService_ && info.serviceUuids().contains(uuid16(*scanService_));
    const bool ofCompany = scanCompany_ && info.manufacturerIds().contains(*scanCompany_);
    if (!(info.coreConfigurations() & QBluetoothDeviceInfo::LowEnergyCoreConfiguration) || !(ofService || ofCompany) ||
        !agent_ || !agent_->isActive()) {
        return;
    }
    const std::string id = idOf(info);
    // Overwritten on every matching advertisement, so connect always uses the newest info.
    seen_[id] = info;
    BleAdvertisement advertisement;
    advertisement.id = id;
    if (!info.name().isEmpty()) {
        advertisement.name = info.name().toStdString();
    }
    // Qt reads an unknown strength as 0.
    if (info.rssi() != 0) {
        advertisement.rssi = info.rssi();
    }
    for (const auto& uuid : info.serviceUuids()) {
        if (const auto value = shortUuid(uuid)) {
            advertisement.services.push_back(*value);
        }
    }
    // Every company id the device advertises is included, not only the scanned one.
    for (const quint16 company : info.manufacturerIds()) {
        const QByteArray data = info.manufacturerData(company);
        advertisement.manufacturerData[company].assign(data.begin(), data.end());
    }
    if (delegate_) {
        delegate_->peripheralDiscovered(advertisement);
    }
}

// Links are erased when they end, so an unknown id reads as Disconnected.
BleLinkState QtBleCentral::linkState(const std::string& id) const {
    const auto it = links_.find(id);
    return it == links_.end() ? BleLinkState::Disconnected : it->second.state;
}

// The device must have been seen in a scan. A repeat call for a link already being made or up, or
// a call while the adapter is off, is ignored without a report.
void QtBleCentral::connect(const std::string& id) {
    const auto info = seen_.find(id);
    if (info == seen_.end() || links_.count(id) || state_ != BleAdapterState::PoweredOn) {
        return;
    }
    auto* controller = QLowEnergyController::createCentral(info->second, this);
    // The link is stored before any signal can fire, since the handlers below read it with
    // links_.at(id).
    links_[id] = Link{controller, BleLinkState::Connecting, {}};
    // at() cannot miss here: dropLink cuts these connections before it erases the entry.
    QObject::connect(controller, &QLowEnergyController::connected, this, [this, id] {
        links_.at(id).state = BleLinkState::Connected;
        if (delegate_) {
            delegate_->peripheralConnected(id);
        }
    });
    QObject::connect(controller, &QLowEnergyController::disconnected, this, [this, id] {
        dropLink(id);
        if (delegate_) {
            delegate_->peripheralDisconnected(id);
        }
    });
    // An error while connecting ends the link and is reported as a failed connect. Later errors
    // are only logged, and the link stays until it disconnects.
    QObject::connect(controller, &QLowEnergyController::errorOccurred, this,
                     [this, id, controller](QLowEnergyController::Error) {
                         const std::string error = controller->errorString().toStdString();
                         if (links_.at(id).state != BleLinkState::Connecting) {
                             spdlog::warn("Bluetooth link to {}: {}", id, error);
                             return;
                         }
                         dropLink(id);
                         if (delegate_) {
                             delegate_->peripheralConnectFailed(id, error);
                         }
                     });
    // Only 16-bit services are listed; a 128-bit one is left out.
    QObject::connect(controller, &QLowEnergyController::discoveryFinished, this, [this, id, controller] {
        std::vector<std::uint16_t> services;
        for (const auto& uuid : controller->services()) {
            if (const auto value = shortUuid(uuid)) {
                services.push_back(*value);
            }
        }
        if (delegate_) {
            delegate_->servicesDiscovered(id, services, std::nullopt);
        }
    });
    controller->connectToDevice();
}

// Called from the controller's own disconnected and error handlers, so the controller is deleted
// later rather than inside its own signal. Its service objects have it as parent and go with it.
void QtBleCentral::dropLink(const std::string& id) {
    const auto it = links_.find(id);
    if (it == links_.end()) {
        return;
    }
    // Signals of a link that has gone must not reach the owner.
    for (auto& [uuid, object] : it->second.services) {
        QObject::disconnect(object, nullptr, this, nullptr);
    }
    QObject::disconnect(it->second.controller, nullptr, this, nullptr);
    it->second.controller->deleteLater();
    links_.erase(it);
}

// dropLink cuts the controller's signals right after disconnectFromDevice, so its disconnected
// signal cannot report a second end.
void QtBleCentral::disconnect(const std::string& id) {
    const auto it = links_.find(id);
    if (it == links_.end()) {
        return;
    }
    // The end is reported here, once, whether the link was up or still being made.
    it->second.controller->disconnectFromDevice();
    dropLink(id);
    later([id](BleCentralDelegate& d) { d.peripheralDisconnected(id); });
}

// Ignored without a report unless the link is Connected; the result arrives through
// discoveryFinished.
void QtBleCentral::discoverServices(const std::string& id) {
    const auto it = links_.find(id);
    if (it != links_.end() && it->second.state == BleLinkState::Connected) {
        it->second.controller->discoverServices();
    }
}

// Null for an unknown link, or for a service that discoverCharacteristics has not yet created.
QLowEnergyService* QtBleCentral::service(const std::string& id, std::uint16_t service) const {
    const auto link = links_.find(id);
    if (link == links_.end()) {
        return nullptr;
    }
    const auto it = link->second.services.find(service);
    return it == link->second.services.end() ? nullptr : it->second;
}

// A repeat call for a service that already has an object does nothing and reports nothing, even
// after its discovery has finished.
void QtBleCentral::discoverCharacteristics(const std::string& id, std::uint16_t serviceUuid) {
    const auto link = links_.find(id);
    if (link == links_.end() || link->second.state != BleLinkState::Connected || service(id, serviceUuid)) {
        return;
    }
    // Created with the controller as its parent, so dropLink's deleteLater of the controller takes
    // the service object too.
    QLowEnergyService* object = link->second.controller->createServiceObject(uuid16(serviceUuid), link->second.controller);
    if (!object) {
        // Deferred like the success report, so the caller never hears about it inside its own
        // call.
        later([id, serviceUuid](BleCentralDelegate& d) {
            d.characteristicsDiscovered(id, serviceUuid, {}, "no such service");
        });
        return;
    }
    link->second.services[serviceUuid] = object;
    // The signals are connected before discoverDetails, so the change to the discovered state
    // cannot be missed.
    watchService(id, serviceUuid, object);
    object->discoverDetails();
}

void QtBleCentral::watchService(const std::string& id, std::uint16_t serviceUuid, QLowEnergyService* object) {
    QObject::connect(object, &QLowEnergyService::stateChanged, this,
                     [this, id, serviceUuid, object](QLowEnergyService::ServiceState state) {
                         // Only the fully discovered state is reported. Each flag pair gives
                         // write-without-response, write and notify, taken from the
                         // characteristic's properties.
                         if (state != QLowEnergyService::RemoteServiceDiscovered || !delegate_) {
                             return;
                         }
                         std::vector<BleCharacteristic> characteristics;
                         for (const auto& c : object->characteristics()) {
                             if (const auto value = shortUuid(c.uuid())) {
                                 const auto p = c.properties();
                                 characteristics.push_back({*value,
                                                            p.testFlag(QLowEnergyCharacteristic::WriteNoResponse),
                                                            p.testFlag(QLowEnergyCharacteristic::Write),
                                                            p.testFlag(QLowEnergyCharacteristic::Notify)});
                             }
                         }
                         delegate_->characteristicsDiscovered(id, serviceUuid, characteristics, std::nullopt);
                     });
    QObject::connect(object, &QLowEnergyService::errorOccurred, this,
                     [this, id, serviceUuid, object](QLowEnergyService::ServiceError error) {
                         if (!delegate_) {
                             return;
                         }
                         // The error does not name which characteristic failed, so each 16-bit
                         // characteristic of the service is reported as not notifying, whether it
                         // notifies or not.
                         if (error == QLowEnergyService::DescriptorWriteError) {
                             // Only the notification switch writes descriptors.
                             for (const auto& c : object->characteristics()) {
                                 if (const auto value = shortUuid(c.uuid())) {
                                     delegate_->notificationStateChanged(id, serviceUuid, *value, false,
                                                                         "the descriptor write failed");
                                 }
                             }
                         } else if (error == QLowEnergyService::UnknownError) {
                             // UnknownError is taken as a failed discovery, reported as an empty
                             // list with a reason.
                             delegate_->characteristicsDiscovered(id, serviceUuid, {}, "service discovery failed");
                         } else {
                             spdlog::warn("Bluetooth service error {} on {}", static_cast<int>(error), id);
                         }
                     });
    QObject::connect(object, &QLowEnergyService::descriptorWritten, this,
                     [this, id, serviceUuid](const QLowEnergyDescriptor& descriptor, const QByteArray& value) {
                         // Only client-configuration writes, which come from setNotify, are
                         // reported.
                         if (descriptor.type() != QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration ||
                             !delegate_) {
                             return;
                         }
                         // The descriptor does not name its characteristic; the service has one that notifies.
                         QLowEnergyService* object = service(id, serviceUuid);
                         if (!object) {
                             return;
                         }
                         for (const auto& c : object->characteristics()) {
                             if (c.clientCharacteristicConfiguration() == descriptor) {
                                 const auto value16 = shortUuid(c.uuid());
                                 // A characteristic without a 16-bit UUID is reported as 0. Only
                                 // the exact enable-notification value counts as on, so any other
                                 // value, such as the indication value, reads as off.
                                 delegate_->notificationStateChanged(
                                     id, serviceUuid, value16.value_or(0),
                                     value == QLowEnergyCharacteristic::CCCDEnableNotification, std::nullopt);
                             }
                         }
                     });
    // The span borrows the QByteArray's bytes, which live only for this call; a delegate that
    // keeps them must copy them.
    QObject::connect(object, &QLowEnergyService::characteristicChanged, this,
                     [this, id, serviceUuid](const QLowEnergyCharacteristic& c, const QByteArray& value) {
                         const auto value16 = shortUuid(c.uuid());
                         if (!value16 || !delegate_) {
                             return;
                         }
                         const auto* bytes = reinterpret_cast<const std::uint8_t*>(value.constData());
                         delegate_->valueUpdated(id, serviceUuid, *value16,
                                                 {bytes, static_cast<std::size_t>(value.size())});
                     });
}

// An unknown link or service gets no report. Success is reported later, when descriptorWritten
// arrives.
void QtBleCentral::setNotify(const std::string& id, std::uint16_t serviceUuid, std::uint16_t characteristic,
                             bool enabled) {
    QLowEnergyService* object = service(id, serviceUuid);
    if (!object) {
        return;
    }
    const auto c = object->characteristic(uuid16(characteristic));
    const auto descriptor = c.clientCharacteristicConfiguration();
    if (!c.isValid() || !descriptor.isValid()) {
        // A missing characteristic or descriptor is reported as a failure on the next turn of the
        // event loop.
        later([id, serviceUuid, characteristic](BleCentralDelegate& d) {
            d.notificationStateChanged(id, serviceUuid, characteristic, false, "no client configuration descriptor");
        });
        return;
    }
    object->writeDescriptor(descriptor, enabled ? QLowEnergyCharacteristic::CCCDEnableNotification
                                                : QLowEnergyCharacteristic::CCCDDisable);
}

// True means the write was handed to Qt, not that it completed; false means the link, service or
// characteristic is unknown.
bool QtBleCentral::write(const std::string& id, std::uint16_t serviceUuid, std::uint16_t characteristic,
                         std::span<const std::uint8_t> bytes, bool withResponse) {
    QLowEnergyService* object = service(id, serviceUuid);
    if (!object) {
        return false;
    }
    const auto c = object->characteristic(uuid16(characteristic));
    if (!c.isValid()) {
        return false;
    }
    object->writeCharacteristic(c,
                                QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())),
                                withResponse ? QLowEnergyService::WriteWithResponse
                                             : QLowEnergyService::WriteWithoutResponse);
    return true;
}

}  // namespace briarton

// The Bluetooth module's entry point (see Platform/Qt/Modules/BluetoothCentral.h).
extern "C" Q_DECL_EXPORT briarton::BleCentral* briartonMakeBleCentral() { return new briarton::QtBleCentral; }
