/*
 * Tests that SharedBleCentral lets several users share one adapter. Each user gets its own
 * delegate reports. The adapter's single discovery keeps running while any user still wants a
 * scan, and a link belongs to the user that connected it. The fixture builds a door scene with one
 * permitted door and an in-range beacon. It wraps a SimulatedBleCentral in OneDiscoveryCentral, so
 * that any stop counts as a stop of the one discovery, and hands that to SharedBleCentral. Users
 * come from makeUser and report into a Hearing, and the tests advance scene.clock to let the
 * simulated central deliver its events.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "Door/device/BeaconRegionMonitor.h"
#include "Door/device/SharedBleCentral.h"
#include "Door/openDoor/AutoOpenDoorController.h"
#include "core/door/DoorScene.h"

namespace briarton {
namespace {

using namespace std::chrono_literals;

// A central with one discovery, as the machine's adapter has one per process: whichever kind of scan
// is stopped, the discovery stops, and with it every scan.
class OneDiscoveryCentral final : public BleCentral {
public:
    // Takes ownership of the simulated central and forwards every call to it, except the two stop
    // calls.
    explicit OneDiscoveryCentral(std::unique_ptr<SimulatedBleCentral> air) : air_(std::move(air)) {}

    SimulatedBleCentral& air() { return *air_; }
    int discoveryStops() const { return stops_; }

    void setDelegate(BleCentralDelegate* delegate) override { air_->setDelegate(delegate); }
    BleAdapterState state() const override { return air_->state(); }
    // Either kind of start sets running_, so a later stop of either kind counts as stopping the
    // discovery.
    void startScan(std::uint16_t service) override {
        running_ = true;
        air_->startScan(service);
    }
    // Either stop kind goes through stopDiscovery, which stops both scans on the simulated air. A
    // stop that reaches this adapter while another user still scans would therefore silence that
    // user too, which discoveryStops lets the tests catch.
    void stopScan() override { stopDiscovery(); }
    void startManufacturerScan(std::uint16_t companyId) override {
        running_ = true;
        air_->startManufacturerScan(companyId);
    }
    void stopManufacturerScan() override { stopDiscovery(); }
    BleLinkState linkState(const std::string& id) const override { return air_->linkState(id); }
    void connect(const std::string& id) override { air_->connect(id); }
    void disconnect(const std::string& id) override { air_->disconnect(id); }
    void discoverServices(const std::string& id) override { air_->discoverServices(id); }
    void discoverCharacteristics(const std::string& id, std::uint16_t service) override {
        air_->discoverCharacteristics(id, service);
    }
    void setNotify(const std::string& id, std::uint16_t service, std::uint16_t characteristic, bool enabled) override {
        air_->setNotify(id, service, characteristic, enabled);
    }
    bool write(const std::string& id, std::uint16_t service, std::uint16_t characteristic,
               std::span<const std::uint8_t> bytes, bool withResponse) override {
        return air_->write(id, service, characteristic, bytes, withResponse);
    }

private:
    // A stop counts only while running_ is true. For example, stopScan followed by
    // stopManufacturerScan counts 1, because the second call finds running_ already false.
    void stopDiscovery() {
        stops_ += running_ ? 1 : 0;
        running_ = false;
        air_->stopScan();
        air_->stopManufacturerScan();
    }

    std::unique_ptr<SimulatedBleCentral> air_;
    // True from any start until the next stop of either kind.
    bool running_ = false;
    int stops_ = 0;  // of a running discovery
};

// What one user of the shared central hears.
struct Hearing final : BleCentralDelegate {
    // Every adapter state report, in order, so a test can check that each user gets its own first
    // report.
    std::vector<BleAdapterState> states;
    // A set of ids, so repeated adverts from one peripheral appear once here, while adverts counts
    // every one of them.
    std::set<std::string> heard;
    int adverts = 0;
    // Peripheral ids in the order of connect successes, connect failures and disconnects.
    std::vector<std::string> connected, failed, ended;
    void centralStateChanged(BleAdapterState state) override { states.push_back(state); }
    void peripheralDiscovered(const BleAdvertisement& a) override {
        ++adverts;
        heard.insert(a.id);
    }
    void peripheralConnected(const std::string& id) override { connected.push_back(id); }
    void peripheralConnectFailed(const std::string& id, const std::string&) override { failed.push_back(id); }
    void peripheralDisconnected(const std::string& id) override { ended.push_back(id); }
    // The GATT callbacks are ignored; these tests look only at scans, links and state.
    void servicesDiscovered(const std::string&, const std::vector<std::uint16_t>&, const BleError&) override {}
    void characteristicsDiscovered(const std::string&, std::uint16_t, const std::vector<BleCharacteristic>&,
                                   const BleError&) override {}
    void notificationStateChanged(const std::string&, std::uint16_t, std::uint16_t, bool, const BleError&) override {}
    void valueUpdated(const std::string&, std::uint16_t, std::uint16_t, std::span<const std::uint8_t>) override {}
};

class SharedBleCentralTest : public ::testing::Test {
protected:
    // The beacon carries the door-beacon UUID and is in range from the start, so a manufacturer
    // scan hears it as soon as it runs.
    SharedBleCentralTest() {
        scene.permit({"00A1B2C3"});
        door = scene.addDoor("ZQ00A1B2C3");
        beacon = std::make_shared<SimulatedBeacon>(
            "door-beacon", IBeacon{*parseBeaconUuid(AutoOpenDoorController::kDoorBeaconUuid), 3, 1, -59});
        beacon->setInRange(true);
        auto air = std::make_unique<SimulatedBleCentral>(scene.clock, scene.clock, scene.doors);
        air->setBeacons({beacon});
        auto central = std::make_unique<OneDiscoveryCentral>(std::move(air));
        // A raw pointer kept before ownership moves into shared; it stays valid for as long as
        // shared lives.
        adapter = central.get();
        shared = std::make_unique<SharedBleCentral>(std::move(central), scene.clock);
    }

    // The delegate is set right after the user is made. Tests declare each Hearing before its
    // user, so the user is destroyed first and never reports into a destroyed delegate.
    std::unique_ptr<BleCentral> user(Hearing& hearing) {
        auto made = shared->makeUser();
        made->setDelegate(&hearing);
        return made;
    }

    test::DoorScene scene;
    std::shared_ptr<SimulatedDoorController> door;
    std::shared_ptr<SimulatedBeacon> beacon;
    OneDiscoveryCentral* adapter = nullptr;
    std::unique_ptr<SharedBleCentral> shared;
};

TEST_F(SharedBleCentralTest, TheDiscoveryRunsWhileAnyUserWantsAScan) {
    Hearing doorsA, doorsB, beacons;
    auto a = user(doorsA);
    auto b = user(doorsB);
    auto region = user(beacons);
    // A zero advance lets the queued state reports go out; each user receives PoweredOn exactly
    // once.
    scene.clock.advance(0ms);
    EXPECT_EQ(doorsA.states, std::vector{BleAdapterState::PoweredOn}) << "each user has its own first report";

    // Two users ask for the same service scan and a third asks for a manufacturer scan, so three
    // users want scans at once.
    a->startScan(kDoorServiceUuid);
    b->startScan(kDoorServiceUuid);
    region->startManufacturerScan(kAppleCompanyId);
    scene.clock.advance(1s);
    EXPECT_EQ(doorsA.heard, std::set<std::string>{door->identity().id}) << "the doors' scan hears no beacon";
    EXPECT_EQ(beacons.heard, std::set<std::string>{beacon->id()}) << "the beacons' scan hears no door";

    // After a stops, b still wants a door scan and region still wants a beacon scan, so nothing
    // may reach the adapter.
    a->stopScan();
    const int before = doorsB.adverts;
    const std::size_t beaconBefore = beacon->timesHeard();
    scene.clock.advance(1s);
    EXPECT_GT(doorsB.adverts, before) << "one door scan stopping leaves the other's running";
    b->stopScan();
    scene.clock.advance(1s);
    // More than 15 hearings within one second show that the beacon scan still runs after both door
    // scans stopped.
    EXPECT_GT(beacon->timesHeard(), beaconBefore + 15) << "the door scans stopping leave the beacon scan running";
    EXPECT_EQ(adapter->discoveryStops(), 0);
    EXPECT_EQ(shared->scanningUsers(), 1u);

    // The last wanted scan goes away, so the stop reaches the adapter exactly once.
    region->stopManufacturerScan();
    EXPECT_EQ(adapter->discoveryStops(), 1) << "nobody wants a scan: the discovery stops";
    EXPECT_FALSE(adapter->air().scanning());

    // A user that goes without stopping its scan stops wanting it.
    region->startManufacturerScan(kAppleCompanyId);
    // Destroying a user that is still scanning drops its want, which stops the discovery a second
    // time.
    region.reset();
    EXPECT_EQ(shared->scanningUsers(), 0u);
    EXPECT_EQ(adapter->discoveryStops(), 2);
}

TEST_F(SharedBleCentralTest, ALinkBelongsToTheUserThatMadeIt) {
    Hearing first, second;
    auto a = user(first);
    auto b = user(second);
    const std::string id = door->identity().id;
    a->startScan(kDoorServiceUuid);
    // The 200ms advance lets the scan hear the door before a connects to it.
    scene.clock.advance(200ms);
    a->connect(id);
    // b asks for the same peripheral after a did, and it must be told of a failure rather than
    // share a's link.
    b->connect(id);
    scene.clock.advance(1s);
    EXPECT_EQ(first.connected, std::vector{id});
    EXPECT_EQ(second.failed, std::vector{id}) << "another user's link is not shared";
    EXPECT_EQ(b->linkState(id), BleLinkState::Disconnected);
    // b's disconnect of a link it does not own must leave a's link connected.
    b->disconnect(id);
    scene.clock.advance(1s);
    EXPECT_EQ(a->linkState(id), BleLinkState::Connected) << "only its maker ends it";

    // Destroying the link's maker tears the link down on the adapter. second never hears that end,
    // because the link was never its own.
    a.reset();
    scene.clock.advance(1s);
    EXPECT_EQ(adapter->linkState(id), BleLinkState::Disconnected) << "its maker gone, the link ends";
    EXPECT_TRUE(second.ended.empty());
}

// The door attempt and the beacon region on one adapter: the attempt stopping its scan (when it
// connects, and when it ends) leaves the phone inside the region.
TEST_F(SharedBleCentralTest, ADoorAttemptLeavesTheBeaconRegionScanning) {
    // The monitor runs on a user of its own, and it must be inside the region before the door
    // attempt starts.
    BeaconRegionMonitor monitor(shared->makeUser(), scene.clock, AutoOpenDoorController::doorRegion("briarton"), 3s);
    monitor.startMonitoring();
    scene.clock.advance(1s);
    ASSERT_EQ(monitor.state(), RegionState::Inside);

    test::RecordingDelegate results(scene.clock);
    // The attempt runs on another user and, within the minute, scans, connects and opens the door,
    // stopping its scan along the way.
    OpenDoorController attempt(shared->makeUser(),
                               {scene.clock, scene.clock, scene.access, scene.recorder, scene.feedback},
                               test::testSettings());
    attempt.setOpenDoorDelegate(&results);
    scene.clock.advance(1min);
    ASSERT_EQ(results.results.size(), 1u);
    EXPECT_EQ(results.results[0].value, OpenDoorController::kOpened);
    EXPECT_EQ(monitor.state(), RegionState::Inside) << "the region still hears its beacon";
    // Zero stops at the adapter show that none of the attempt's stopScan calls reached the
    // discovery that the monitor relies on.
    EXPECT_EQ(adapter->discoveryStops(), 0);
}

}  // namespace
}  // namespace briarton
