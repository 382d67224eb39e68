/*
 * Drives the DHBle door driver against a simulated central and simulated door controllers on a
 * virtual clock, and records every delegate callback. The fixture's DoorScene owns the clock and
 * the doors. makeDriver builds a fresh central over those doors and a driver with the test key,
 * and ready() also connects one door. Tests shape a controller's Behaviour (late names, failures,
 * hangs, replayed, spoofed or cut replies), advance the clock, then compare the recorded scans,
 * statuses, link ends and the bytes the controller received. The last three suites call the
 * driver's static text, name and date helpers directly.
 */
#include <gtest/gtest.h>

#include "Door/device/DHBle.h"
#include "core/door/DoorScene.h"

namespace briarton {
namespace {

using namespace std::chrono_literals;
using test::DoorScene;

// Each vector keeps callbacks in the order they arrived, so tests can check both order and count.
struct RecordingDriverDelegate final : DHBleDelegate {
    std::vector<std::string> seen;
    std::vector<std::int64_t> connectStatus;
    std::vector<std::int64_t> openStatus;
    int scanEnds = 0;
    int linkEnds = 0;
    void scanDeviceCallBack(const DoorPeripheral& p, std::optional<int>) override { seen.push_back(p.name); }
    void scanDeviceEndCallBack() override { ++scanEnds; }
    void connectDeviceCallBack(std::int64_t status) override { connectStatus.push_back(status); }
    void disconnectDeviceCallBack() override { ++linkEnds; }
    void openCloseDeviceCallBack(std::int64_t status, std::uint8_t) override { openStatus.push_back(status); }
};

class DHBleTest : public ::testing::Test {
protected:
    // Replaces any earlier driver and central, so a test can rebuild after changing scene.doors;
    // central_ points into the central that driver_ now owns.
    DHBle& makeDriver(BleAdapterState adapter = BleAdapterState::PoweredOn) {
        auto central = std::make_unique<SimulatedBleCentral>(scene.clock, scene.clock, scene.doors, adapter);
        central_ = central.get();
        driver_ = std::make_unique<DHBle>(std::move(central), scene.clock, scene.clock, test::kTestDoorKey);
        driver_->setDelegate(&events);
        // Advancing by zero lets anything due at the starting instant run before the test acts.
        scene.clock.advance(0ms);
        return *driver_;
    }

    // Connects the door and waits until its link is ready.
    DHBle& ready(const std::string& id) {
        auto& driver = makeDriver();
        driver.setActivePeripheral(id);
        driver.connectDevice(id);
        scene.clock.advance(1s);
        // 0 is the status of a link that is ready; LinkPreparationFailuresNeverReportReady uses 1
        // and 2 for failures.
        EXPECT_EQ(events.connectStatus, std::vector<std::int64_t>{0});
        return driver;
    }

    DoorScene scene;
    RecordingDriverDelegate events;
    SimulatedBleCentral* central_ = nullptr;
    std::unique_ptr<DHBle> driver_;
};

TEST_F(DHBleTest, ReportsEachControllerOnceAndNamelessSightingsDoNotCount) {
    SimulatedDoorController::Behaviour late;
    // The first three advertisements of this door carry no name.
    late.namelessAdverts = 3;
    scene.addDoor("ZQ00A1B2C3", -60, late);
    scene.addDoor("ZQ11111111");
    auto& driver = makeDriver();
    ASSERT_EQ(driver.scanDevice(5.0), 0);
    scene.clock.advance(6s);  // about 50 advertisements each
    // The late door was added first but is reported second, since only a named sighting counts.
    // Each door is reported once across about 50 advertisements.
    EXPECT_EQ(events.seen, (std::vector<std::string>{"ZQ11111111", "ZQ00A1B2C3"}));
    EXPECT_EQ(events.scanEnds, 1);

    // Clearing forgets the doors already seen, so a 0.5 s scan reports both again: 2 plus 2 gives
    // 4.
    driver.clearPeripherals();
    ASSERT_EQ(driver.scanDevice(0.5), 0);
    scene.clock.advance(1s);
    EXPECT_EQ(events.seen.size(), 4u) << "cleared list: both are reported again";
}

TEST_F(DHBleTest, ScanWithBluetoothOffStartsNothing) {
    scene.addDoor("ZQ00A1B2C3");
    auto& driver = makeDriver(BleAdapterState::PoweredOff);
    // With the adapter off the scan returns -1 and starts no timer, so no end callback comes even
    // after 5 s.
    EXPECT_EQ(driver.scanDevice(0.5), -1);
    scene.clock.advance(5s);
    EXPECT_EQ(events.scanEnds, 0);
    EXPECT_TRUE(events.seen.empty());
}

TEST_F(DHBleTest, ANewScanReplacesTheRunningScansTimer) {
    auto& driver = makeDriver();
    ASSERT_EQ(driver.scanDevice(0.5), 0);
    // The first scan would end at 0.5 s. The second starts at 0.2 s and runs to 2.2 s, so at 1.2 s
    // nothing may have ended and at 3.2 s exactly one scan has.
    scene.clock.advance(200ms);
    ASSERT_EQ(driver.scanDevice(2.0), 0);
    scene.clock.advance(1s);
    EXPECT_EQ(events.scanEnds, 0) << "the first scan's timer must not end the second scan";
    scene.clock.advance(2s);
    EXPECT_EQ(events.scanEnds, 1);
}

// A link that cannot be made, or made ready, says so once: 1 for the connection, 2 for its
// preparation, also when a step is never answered (after its bound, not before).
TEST_F(DHBleTest, LinkPreparationFailuresNeverReportReady) {
    struct Case {
        const char* name;
        void (*set)(SimulatedDoorController::Behaviour&);
        std::vector<std::int64_t> status;
    };
    const Case cases[] = {
        {"connection fails", [](auto& b) { b.failConnect = true; }, {1}},
        {"connection hangs", [](auto& b) { b.hangConnect = true; }, {1}},
        {"service discovery fails", [](auto& b) { b.failServiceDiscovery = true; }, {2}},
        {"service discovery hangs", [](auto& b) { b.hangServiceDiscovery = true; }, {2}},
        {"no FFE6", [](auto& b) { b.hideCharacteristic = true; }, {2}},
        {"notifications refused", [](auto& b) { b.failNotify = true; }, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from no doors and no recorded events; makeDriver then replaces the
        // previous case's driver.
        scene.doors.clear();
        events = {};
        SimulatedDoorController::Behaviour behaviour;
        c.set(behaviour);
        const auto door = scene.addDoor("ZQ00A1B2C3", -60, behaviour);
        auto& driver = makeDriver();
        driver.setActivePeripheral(door->identity().id);
        driver.connectDevice(door->identity().id);
        scene.clock.advance(1s);
        // A step that hangs is reported only once its bound passes, somewhere between 1 s and 6 s;
        // a failing step is reported within the first second.
        const bool hangs = behaviour.hangConnect || behaviour.hangServiceDiscovery;
        EXPECT_EQ(events.connectStatus, hangs ? std::vector<std::int64_t>{} : c.status);
        scene.clock.advance(5s);
        EXPECT_EQ(events.connectStatus, c.status);
        // No link became ready, so opening is refused and the controller receives no write.
        EXPECT_FALSE(driver.openDevice(door->identity().id, test::kTestDevice, test::kTestPassword));
        EXPECT_TRUE(door->writes().empty());
    }
}

TEST_F(DHBleTest, LongFramesGoAsTwentyBytesThenTheRestAfterAPause) {
    const auto door = scene.addDoor("ZQ00A1B2C3");
    auto& driver = ready(door->identity().id);
    const Date t0 = scene.clock.now();
    const std::uint8_t three[] = {'a', 'b', 'c'};
    const std::uint8_t four[] = {'a', 'b', 'c', 'd'};
    // A three-letter name fits a 16-byte payload, so its 19-byte frame goes in one write at t0.
    ASSERT_TRUE(driver.modifyDeviceName(door->identity().id, test::kTestDevice, test::kTestPassword, three));
    scene.clock.advance(1s);
    const Date t1 = scene.clock.now();
    ASSERT_TRUE(driver.modifyDeviceName(door->identity().id, test::kTestDevice, test::kTestPassword, four));
    scene.clock.advance(1s);

    const auto& writes = door->writes();
    ASSERT_EQ(writes.size(), 3u);
    EXPECT_EQ(writes[0].size, 19u);
    EXPECT_EQ(writes[0].at, t0);
    EXPECT_EQ(writes[1].size, 20u);
    EXPECT_EQ(writes[1].at, t1);
    EXPECT_EQ(writes[2].size, 15u);
    // A four-letter name needs a 32-byte payload, giving a 35-byte frame: 20 bytes at t1, then the
    // other 15 bytes 300 ms later.
    EXPECT_EQ(writes[2].at, t1 + 300ms);
    ASSERT_EQ(door->commands().size(), 2u) << "the controller reassembled both frames";
    EXPECT_EQ(door->commands()[1].command, 0x19);
}

TEST_F(DHBleTest, AReplyIsTakenOnceForTheCommandThatWasSent) {
    SimulatedDoorController::Behaviour replays;
    // The controller sends each reply twice.
    replays.repeatReplies = true;
    const auto door = scene.addDoor("ZQ00A1B2C3", -60, replays);
    auto& driver = ready(door->identity().id);
    ASSERT_TRUE(driver.openDevice(door->identity().id, test::kTestDevice, test::kTestPassword));
    scene.clock.advance(1s);
    EXPECT_EQ(events.openStatus, std::vector<std::int64_t>{0}) << "the replayed reply is not a second opening";

    // A later command of another kind does not make the replayed open reply count as a second
    // opening.
    ASSERT_TRUE(driver.readDeviceInfo(door->identity().id, test::kTestPassword));
    scene.clock.advance(1s);
    EXPECT_EQ(events.openStatus.size(), 1u);
}

// A reply naming another device number or password is no answer to the command on the link.
TEST_F(DHBleTest, AReplyCountsOnlyWithTheDeviceNumberAndPasswordOfTheCommand) {
    const struct {
        const char* name;
        std::optional<std::uint32_t> device;
        std::optional<std::uint32_t> password;
        std::vector<std::int64_t> reported;
    } cases[] = {
        {"sameDoor", std::nullopt, std::nullopt, {0}},
        {"anotherDevice", test::kTestDevice + 1, std::nullopt, {}},
        {"anotherPassword", std::nullopt, test::kTestPassword ^ 0x10, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own scene, so clocks and doors do not carry over; the fixture's scene
        // is unused here.
        DoorScene local;
        SimulatedDoorController::Behaviour spoofing;
        spoofing.replyDevice = c.device;
        spoofing.replyPassword = c.password;
        const auto door = local.addDoor("ZQ00A1B2C3", -60, spoofing);
        RecordingDriverDelegate seen;
        DHBle driver(std::make_unique<SimulatedBleCentral>(local.clock, local.clock, local.doors, BleAdapterState::PoweredOn),
                     local.clock, local.clock, test::kTestDoorKey);
        driver.setDelegate(&seen);
        driver.setActivePeripheral(door->identity().id);
        driver.connectDevice(door->identity().id);
        local.clock.advance(1s);
        ASSERT_TRUE(driver.openDevice(door->identity().id, test::kTestDevice, test::kTestPassword));
        local.clock.advance(1s);
        EXPECT_EQ(seen.openStatus, c.reported);
    }
}

TEST_F(DHBleTest, TheEndOfALinkMovedAwayFromIsNotReported) {
    const auto a = scene.addDoor("ZQ00A1B2C3");
    const auto b = scene.addDoor("ZQ11111111");
    auto& driver = ready(a->identity().id);
    // The first link is dropped and the second requested before the clock moves, so the first
    // link's end arrives while b is active.
    driver.disconnectDevice(a->identity().id);
    driver.setActivePeripheral(b->identity().id);
    driver.connectDevice(b->identity().id);
    scene.clock.advance(1s);
    EXPECT_EQ(events.linkEnds, 0);
    EXPECT_EQ(events.connectStatus, (std::vector<std::int64_t>{0, 0}));
    driver.disconnectDevice(b->identity().id);
    scene.clock.advance(1s);
    // The end of the active link is reported once, and the driver then has no active peripheral.
    EXPECT_EQ(events.linkEnds, 1);
    EXPECT_FALSE(driver.activePeripheral());
}

TEST_F(DHBleTest, ALinkItNeverAskedForIsDroppedAndNeverReady) {
    const auto door = scene.addDoor("ZQ00A1B2C3");
    auto& driver = makeDriver();
    // The platform reports a link the driver did not make (a stray report, or another app's link).
    central_->connect(door->identity().id);
    // The central alone reports the link; the driver gives no connect status, takes no active
    // peripheral and keeps the link Disconnected.
    scene.clock.advance(1s);
    EXPECT_TRUE(events.connectStatus.empty());
    EXPECT_FALSE(driver.activePeripheral());
    EXPECT_EQ(driver.linkState(door->identity().id), BleLinkState::Disconnected);
    EXPECT_FALSE(driver.openDevice(door->identity().id, test::kTestDevice, test::kTestPassword));
    EXPECT_TRUE(door->writes().empty());
}

TEST_F(DHBleTest, StartingTheReaderAfreshDropsAReplyCutOffHalfway) {
    SimulatedDoorController::Behaviour cutOff;
    cutOff.brokenReplies = 1;
    cutOff.broken = SimulatedDoorController::BrokenReply::Truncated;
    const auto door = scene.addDoor("ZQ00A1B2C3", -60, cutOff);
    auto& driver = ready(door->identity().id);
    ASSERT_TRUE(driver.openDevice(door->identity().id, test::kTestDevice, test::kTestPassword));
    scene.clock.advance(1s);
    // The first reply is cut short, so nothing is reported for that opening.
    ASSERT_TRUE(events.openStatus.empty());

    // Restarting the reader drops the half reply kept from before, so the next reply is read on
    // its own.
    driver.DhBleUserInit();
    ASSERT_TRUE(driver.openDevice(door->identity().id, test::kTestDevice, test::kTestPassword));
    scene.clock.advance(1s);
    EXPECT_EQ(events.openStatus, std::vector<std::int64_t>{0}) << "the next reply is not read as the rest of the cut one";
}

TEST(DHBleText, NamesTheDoorServiceAsTheConsoleShowsIt) {
    // The service number as it comes over the air, little-endian.
    EXPECT_EQ(DHBle::CBUUIDToString(DHBle::swap(0xE0FF)), "FFE0");
    // Four upper-case hex digits, zero-padded.
    EXPECT_EQ(DHBle::CBUUIDToString(0x0006), "0006");
    EXPECT_EQ(DHBle::UUIDToString(std::nullopt), "NULL");
    EXPECT_EQ(DHBle::UUIDToString("AA:BB:CC:DD:EE:FF"), "AA:BB:CC:DD:EE:FF");
}

TEST(DHBleName, DropsTheFirstTenCharacters) {
    const struct {
        const char* advertised;
        const char* name;
    } cases[] = {{"DH-BLE-001east-gate", "east-gate"}, {"0123456789", ""}, {"012345678", ""}, {"", ""}};
    // Ten characters are removed from the front, so "DH-BLE-001east-gate" gives "east-gate" and
    // any name of ten or fewer characters gives an empty string.
    for (const auto& c : cases) {
        EXPECT_EQ(DHBle::getDeviceName(DoorPeripheral{"id", c.advertised}), c.name) << c.advertised;
    }
}

TEST(DHBleTime, ReadsTheTimeThatAnOpenCommandCarries) {
    // The bytes 11-14 of the open command sent at 2015-03-07 14:05:09 local time.
    const std::uint8_t carried[] = {0x3C, 0xCE, 0xE1, 0x49};
    // These are the bytes of the packed time 0x3CCEE149 from DoorProtocolTest, in the same order.
    EXPECT_EQ(DHBle::getDahaoDate(carried), (LocalDateTime{2015, 3, 7, 14, 5, 9}));
}

}  // namespace
}  // namespace briarton
