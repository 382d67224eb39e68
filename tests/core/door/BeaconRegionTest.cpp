/*
 * Checks three pieces of beacon handling: reading iBeacon records out of manufacturer data,
 * converting region UUID text to 16 bytes and back, and the region monitor that turns sightings
 * into Unknown, Inside and Outside reports. The monitor tests run on a VirtualClock, so every time
 * they assert is a virtual instant reached through clock.advance. Each fixture builds a fresh
 * simulated central holding one beacon of the region and one of another UUID. It hands that
 * central to a monitor with a 3 second exit time and logs each state report with the virtual time
 * it arrived.
 */
#include <gtest/gtest.h>

#include <memory>

#include "Door/device/BeaconRegionMonitor.h"
#include "Door/device/IBeacon.h"
#include "Door/device/SimulatedBleCentral.h"
#include "Door/device/VirtualClock.h"
#include "core/door/DoorScene.h"

namespace briarton {
namespace {

using namespace std::chrono_literals;

// UUID of the monitored region; the stranger beacon in the fixture uses a different one.
constexpr const char* kRegionUuid = "3F2A9C1E-7B44-4D0E-9A61-C85E20D7B913";

// Dereferenced without a check; UuidTextsReadBackAndOtherFormsAreRefused shows that this text
// parses.
BeaconUuid regionUuid() { return *parseBeaconUuid(kRegionUuid); }

// Builds the manufacturer-data bytes of an iBeacon with measured power -59, which the record test
// expects to read back.
std::vector<std::uint8_t> record(const BeaconUuid& uuid, std::uint16_t major = 0x0102, std::uint16_t minor = 0x0304) {
    return iBeaconRecord({uuid, major, minor, -59});
}

TEST(IBeaconTest, RecordsAreReadOnlyWhenWhole) {
    const auto valid = record(regionUuid());
    // Copies the valid record and replaces only its first two bytes, leaving everything after them
    // whole.
    auto withType = [&](std::uint8_t type, std::uint8_t length) {
        auto bytes = valid;
        bytes[0] = type;
        bytes[1] = length;
        return bytes;
    };
    // Keeps only a prefix of the given length, so each cut case ends the record earlier than the
    // last.
    auto cut = [&](std::size_t size) { return std::vector<std::uint8_t>(valid.begin(), valid.begin() + size); };
    auto longer = valid;
    // Extra bytes after a whole record must not stop it from being read.
    longer.insert(longer.end(), {0x10, 0x05, 0x01});

    struct Case {
        const char* name;
        std::uint16_t company;
        std::vector<std::uint8_t> data;
        bool read;
    };
    const Case cases[] = {
        {"whole record", kAppleCompanyId, valid, true},
        {"bytes after the record", kAppleCompanyId, longer, true},
        {"another company", 0x0059, valid, false},
        {"another Apple record type", kAppleCompanyId, withType(0x10, 0x15), false},
        {"wrong length byte", kAppleCompanyId, withType(0x02, 0x14), false},
        {"no measured power", kAppleCompanyId, cut(22), false},
        {"cut in the minor", kAppleCompanyId, cut(20), false},
        {"type and length only", kAppleCompanyId, cut(2), false},
        {"one byte", kAppleCompanyId, cut(1), false},
        {"empty", kAppleCompanyId, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BleAdvertisement advertisement{"beacon", std::nullopt, -70, {}, {}};
        // The record is filed under the case's company id; only Apple's id is expected to yield a
        // beacon.
        advertisement.manufacturerData[c.company] = c.data;
        const auto beacon = iBeaconOf(advertisement);
        // ASSERT rather than EXPECT, so the fields below are dereferenced only when a beacon was
        // read.
        ASSERT_EQ(beacon.has_value(), c.read);
        if (c.read) {
            EXPECT_EQ(beacon->uuid, regionUuid());
            EXPECT_EQ(beacon->major, 0x0102);
            EXPECT_EQ(beacon->minor, 0x0304);
            EXPECT_EQ(beacon->measuredPower, -59);
        }
    }
}

TEST(IBeaconTest, UuidTextsReadBackAndOtherFormsAreRefused) {
    const auto uuid = parseBeaconUuid(kRegionUuid);
    ASSERT_TRUE(uuid);
    EXPECT_EQ((*uuid)[0], 0x3F);
    EXPECT_EQ((*uuid)[15], 0x13);
    EXPECT_EQ(beaconUuidText(*uuid), kRegionUuid);
    EXPECT_EQ(parseBeaconUuid("3f2a9c1e-7b44-4d0e-9a61-c85e20d7b913"), uuid);
    // Refused in turn: empty, no hyphens, one digit short, one digit extra, a plus for a hyphen, a
    // non-hex G, and a hyphen moved one place.
    for (const char* bad : {"", "3F2A9C1E7B444D0E9A61C85E20D7B913", "3F2A9C1E-7B44-4D0E-9A61-C85E20D7B91",
                            "3F2A9C1E-7B44-4D0E-9A61-C85E20D7B9134", "3F2A9C1E-7B44-4D0E-9A61+C85E20D7B913",
                            "3F2A9C1E-7B44-4D0E-9A6G-C85E20D7B913", "3F2A9C1-E7B44-4D0E-9A61-C85E20D7B913"}) {
        EXPECT_FALSE(parseBeaconUuid(bad)) << bad;
    }
}

TEST(BeaconRegionTest, MajorAndMinorNarrowTheRegionOnlyWhenGiven) {
    const IBeacon beacon{regionUuid(), 7, 9, -59};
    // An absent major or minor matches any value; a given one must be equal.
    EXPECT_TRUE((BeaconRegion{regionUuid(), std::nullopt, std::nullopt, "doors"}.contains(beacon)));
    EXPECT_TRUE((BeaconRegion{regionUuid(), 7, 9, "doors"}.contains(beacon)));
    EXPECT_FALSE((BeaconRegion{regionUuid(), 8, std::nullopt, "doors"}.contains(beacon)));
    EXPECT_FALSE((BeaconRegion{regionUuid(), 7, 8, "doors"}.contains(beacon)));
    BeaconUuid other = regionUuid();
    // Flipping the lowest bit of the last byte is enough to leave the region.
    other[15] ^= 1;
    EXPECT_FALSE((BeaconRegion{other, std::nullopt, std::nullopt, "doors"}.contains(beacon)));
}

// Stamps each report with the virtual time of the callback, so tests can check when a state was
// determined as well as which.
struct StateLog final : BeaconRegionDelegate {
    explicit StateLog(const Clock& clock) : clock(clock) {}
    const Clock& clock;
    std::vector<std::pair<Date, RegionState>> reports;
    void didDetermineState(RegionState state, const BeaconRegion&) override { reports.emplace_back(clock.now(), state); }
    std::vector<RegionState> states() const {
        std::vector<RegionState> out;
        for (const auto& r : reports) out.push_back(r.second);
        return out;
    }
};

class BeaconRegionMonitorTest : public ::testing::Test {
protected:
    // The raw central pointer is taken before ownership moves into the monitor and stays valid as
    // long as the monitor lives.
    BeaconRegionMonitorTest() {
        auto central = std::make_unique<SimulatedBleCentral>(clock, clock, std::vector<std::shared_ptr<SimulatedDoorController>>{});
        central->setBeacons({door, stranger});
        this->central = central.get();
        monitor = std::make_unique<BeaconRegionMonitor>(
            std::move(central), clock, BeaconRegion{regionUuid(), std::nullopt, std::nullopt, "doors"}, 3s);
        monitor->setDelegate(&log);
    }

    VirtualClock clock{test::DoorScene::startTime()};
    std::shared_ptr<SimulatedBeacon> door =
        std::make_shared<SimulatedBeacon>("door-beacon", IBeacon{regionUuid(), 1, 2, -59});
    std::shared_ptr<SimulatedBeacon> stranger = std::make_shared<SimulatedBeacon>(
        "shop-beacon", IBeacon{*parseBeaconUuid("00000000-0000-0000-0000-000000000001"), 1, 2, -59});
    SimulatedBleCentral* central = nullptr;
    StateLog log{clock};
    // Declared last, so it is destroyed first, before the log it reports to and the clock it
    // reads.
    std::unique_ptr<BeaconRegionMonitor> monitor;
};

TEST_F(BeaconRegionMonitorTest, EnteringStayingLeavingAndComingBack) {
    // Asking for the state before any sighting gives one Unknown report, although no beacon is in
    // range.
    monitor->requestStateForRegion();
    monitor->startMonitoring();
    clock.advance(1s);
    EXPECT_EQ(log.states(), std::vector{RegionState::Unknown});

    door->setInRange(true);
    clock.advance(30s);
    ASSERT_EQ(log.states(), (std::vector{RegionState::Unknown, RegionState::Inside}));
    // The door came into range at start plus 1 s, so Inside must follow within 100 ms, on its
    // first advertisement.
    EXPECT_LE(log.reports[1].first, test::DoorScene::startTime() + 1100ms) << "at the first advertisement";

    door->setInRange(false);
    const Date left = clock.now();
    clock.advance(10s);
    ASSERT_EQ(log.reports.size(), 3u);
    EXPECT_EQ(log.reports[2].second, RegionState::Outside);
    // The 3 s exit time counts from the last advertisement heard, so Outside arrives just under 3
    // s after the door went quiet.
    EXPECT_GE(log.reports[2].first - left, 2900ms);
    EXPECT_LE(log.reports[2].first - left, 3000ms);

    door->setInRange(true);
    clock.advance(1s);
    EXPECT_EQ(log.states().back(), RegionState::Inside);
    // One report for each crossing: coming back gives a single new Inside and no repeat.
    EXPECT_EQ(log.reports.size(), 4u);
}

// No state was requested here, so a beacon of another UUID alone leaves the log empty, without
// even an Unknown.
TEST_F(BeaconRegionMonitorTest, GapsShorterThanTheExitTimeAndStrangersChangeNothing) {
    monitor->startMonitoring();
    stranger->setInRange(true);
    clock.advance(20s);
    EXPECT_TRUE(log.reports.empty()) << "another UUID is not the region";

    door->setInRange(true);
    door->setLoss(0.5, 7);
    // Each cycle has 5 s in range and 2.5 s out of range with loss switched on; 2.5 s is below the
    // 3 s exit time, so Inside is never left.
    for (int i = 0; i < 10; ++i) {
        clock.advance(5s);
        door->setInRange(false);
        clock.advance(2500ms);
        door->setInRange(true);
    }
    EXPECT_EQ(log.states(), std::vector{RegionState::Inside});
}

TEST_F(BeaconRegionMonitorTest, ScanningResumesWhenBluetoothComesBackOn) {
    monitor->startMonitoring();
    door->setInRange(true);
    clock.advance(1s);
    // Powering the adapter off ends all sightings, so Outside follows within the 10 s.
    central->setAdapterState(BleAdapterState::PoweredOff);
    clock.advance(10s);
    EXPECT_EQ(log.states(), (std::vector{RegionState::Inside, RegionState::Outside}));
    central->setAdapterState(BleAdapterState::PoweredOn);
    clock.advance(1s);
    EXPECT_EQ(log.states(), (std::vector{RegionState::Inside, RegionState::Outside, RegionState::Inside}));

    // After stopping, the door leaving produces no report.
    monitor->stopMonitoring();
    door->setInRange(false);
    clock.advance(10s);
    EXPECT_EQ(log.reports.size(), 3u) << "a stopped monitor reports nothing";
}

}  // namespace
}  // namespace briarton
