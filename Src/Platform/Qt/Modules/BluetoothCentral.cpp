/*
 * Builds the system Bluetooth LE central. It asks the module loader for the Bluetooth module's
 * factory entry and, when that resolves, takes ownership of the central it returns. Otherwise it
 * hands back a local central that answers every query with Unsupported or Disconnected, ignores
 * every command and refuses every write. Once the event loop runs, that central also tells its
 * delegate the adapter is Unsupported, so callers take the same path as on a machine without an
 * adapter.
 */
#include "Platform/Qt/Modules/BluetoothCentral.h"

#include <QObject>
#include <QTimer>

#include "Platform/Qt/ModuleLoader.h"

namespace briarton::Bluetooth {

namespace {

class UnsupportedCentral final : public QObject, public BleCentral {
public:
    UnsupportedCentral() {
        // Queued with a zero timer because no delegate can be set before construction returns.
        // With `this` as context, the call is dropped if the central is destroyed first, and
        // nothing is reported if no delegate was set by then.
        QTimer::singleShot(0, this, [this] {
            if (delegate_) {
                delegate_->centralStateChanged(BleAdapterState::Unsupported);
            }
        });
    }

    void setDelegate(BleCentralDelegate* delegate) override { delegate_ = delegate; }
    BleAdapterState state() const override { return BleAdapterState::Unsupported; }
    void startScan(std::uint16_t) override {}
    void stopScan() override {}
    void startManufacturerScan(std::uint16_t) override {}
    void stopManufacturerScan() override {}
    BleLinkState linkState(const std::string&) const override { return BleLinkState::Disconnected; }
    void connect(const std::string&) override {}
    void disconnect(const std::string&) override {}
    void discoverServices(const std::string&) override {}
    void discoverCharacteristics(const std::string&, std::uint16_t) override {}
    void setNotify(const std::string&, std::uint16_t, std::uint16_t, bool) override {}
    bool write(const std::string&, std::uint16_t, std::uint16_t, std::span<const std::uint8_t>, bool) override {
        return false;
    }

private:
    BleCentralDelegate* delegate_ = nullptr;
};

}  // namespace

std::unique_ptr<BleCentral> makeSystemCentral() {
    if (auto* make = ModuleLoader::entryOf<MakeBleCentral>(kBluetoothModule, kMakeBleCentralEntry)) {
        // The entry returns a raw pointer, and the unique_ptr takes ownership of it here.
        return std::unique_ptr<BleCentral>(make());
    }
    return makeUnsupportedCentral();
}

std::unique_ptr<BleCentral> makeUnsupportedCentral() { return std::make_unique<UnsupportedCentral>(); }

}  // namespace briarton::Bluetooth
