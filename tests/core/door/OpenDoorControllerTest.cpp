#include <gtest/gtest.h>

#include "core/door/DoorScene.h"

namespace briarton {
namespace {

using namespace std::chrono_literals;
using Behaviour = SimulatedDoorController::Behaviour;
using test::DoorScene;

constexpr const char* kOpened = OpenDoorController::kOpened;
constexpr const char* kNoDoor = OpenDoorController::kNoDoorFound;

class OpenDoorTest : public ::testing::Test {
protected:
    // Exactly one result, and it is this one.
    static const test::Result& onlyResult(const DoorScene::Attempt& attempt) {
        EXPECT_EQ(attempt.delegate.results.size(), 1u);
        static const test::Result none{};
        return attempt.delegate.results.empty() ? none : attempt.delegate.results.front();
    }

    DoorScene scene;
};

TEST_F(OpenDoorTest, TheNearestPermittedDoorOpensInTheFirstPassAndIsRecorded) {
    for (const bool isAuto : {false, true}) {
        SCOPED_TRACE(isAuto ? "automatic" : "manual");
        scene = DoorScene{};
        scene.permit({"00A1B2C3"});
        const auto door = scene.addDoor("ZQ00A1B2C3");
        const auto attempt = scene.start(isAuto);
        scene.runAttempt();

        const auto& result = onlyResult(*attempt);
        EXPECT_EQ(result.code, "0");
        EXPECT_EQ(result.value, kOpened);
        EXPECT_LT(result.at, scene.at(1.0)) << "matched at the end of the 0.5 s pass";
        ASSERT_EQ(door->commands().size(), 1u);
        const auto& open = door->commands()[0];
        EXPECT_EQ(open.command, 0x1B);
        EXPECT_EQ(open.device, 0x00A1B2C3u);
        EXPECT_EQ(open.password, test::kTestPassword);
        EXPECT_EQ(open.packedTime, packDoorTime(scene.clock.toLocal(open.at)));
        EXPECT_EQ(scene.feedback.vibrations, 1);
        EXPECT_EQ(scene.recorder.saved,
                  (std::vector<std::pair<std::string, std::string>>{{"a1b2c3", isAuto ? "01" : "02"}}));
        EXPECT_EQ(attempt->delegate.disconnects, isAuto ? 1 : 0);
        EXPECT_EQ(attempt->central->linkState(door->identity().id), BleLinkState::Disconnected);
    }
}

TEST_F(OpenDoorTest, ADoorNotInTheListIsNeverWrittenTo) {
    scene.permit({"00A1B2C3"});
    const auto stranger = scene.addDoor("ZQ11111111", -40);
    const auto ours = scene.addDoor("ZQ00A1B2C3", -80);
    const auto attempt = scene.start();
    scene.runAttempt();
    EXPECT_EQ(onlyResult(*attempt).value, kOpened);
    EXPECT_EQ(ours->opened(), 1);
    EXPECT_EQ(stranger->connections(), 0);
    EXPECT_TRUE(stranger->writes().empty());
}

TEST_F(OpenDoorTest, DoorsThatDoNotMatchTheListAreNotFound) {
    struct Case {
        const char* name;
        const char* row;
        const char* advertised;
    };
    const Case cases[] = {
        {"not in the list", "00A1B2C3", "ZQ11111111"},
        {"case differs", "00a1b2c3", "ZQ00A1B2C3"},
        {"name of 9 characters", "00A1B2C", "ZQ00A1B2C"},
        {"list entry is not hex", "00A1B2CG", "ZQ00A1B2CG"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene = DoorScene{};
        scene.permit({c.row});
        const auto door = scene.addDoor(c.advertised);
        const auto attempt = scene.start();
        scene.runAttempt();
        const auto& result = onlyResult(*attempt);
        EXPECT_EQ(result.value, kNoDoor);
        EXPECT_EQ(result.at, scene.at(12.5)) << "after all three passes";
        EXPECT_EQ(door->connections(), 0);
        EXPECT_TRUE(scene.recorder.saved.empty());
    }
}

TEST_F(OpenDoorTest, OfTwoDoorsInRangeTheStrongerOpens) {
    struct Case {
        const char* name;
        std::optional<int> first;
        std::optional<int> second;
        int opens;  // 0 the first, 1 the second
    };
    const Case cases[] = {
        {"-70 and -55", -70, -55, 1},
        {"-55 and -70", -55, -70, 0},
        {"equal: the first seen", -60, -60, 0},
        {"unknown strength ranks last", std::nullopt, -90, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene = DoorScene{};
        scene.permit({"00000001", "00000002"});
        const std::shared_ptr<SimulatedDoorController> doors[] = {scene.addDoor("ZQ00000001", c.first),
                                                                  scene.addDoor("ZQ00000002", c.second)};
        const auto attempt = scene.start();
        scene.runAttempt();
        EXPECT_EQ(onlyResult(*attempt).value, kOpened);
        EXPECT_EQ(doors[c.opens]->opened(), 1);
        EXPECT_EQ(doors[1 - c.opens]->connections(), 0);
    }
}

TEST_F(OpenDoorTest, RefusalsGetFourResendsPerLinkThenTheNextPass) {
    scene.permit({"00A1B2C3"});
    Behaviour refuses;
    refuses.refuseOpens = SimulatedDoorController::kAlways;
    const auto door = scene.addDoor("ZQ00A1B2C3", -60, refuses);
    const auto attempt = scene.start();
    scene.runAttempt();

    EXPECT_EQ(onlyResult(*attempt).value, kNoDoor);
    // Five opens on the first link, one on the second (the count is never reset), and the door is
    // not reported again in the last pass.
    EXPECT_EQ(door->opensReceived(), 6);
    EXPECT_EQ(door->connections(), 2);
    EXPECT_TRUE(scene.recorder.saved.empty());
    EXPECT_EQ(scene.feedback.vibrations, 0);
}

TEST_F(OpenDoorTest, ASilentControllerEndsTheAttemptByTheEndOfTheThreePasses) {
    scene.permit({"00A1B2C3"});
    Behaviour silent;
    silent.silent = true;
    const auto door = scene.addDoor("ZQ00A1B2C3", -60, silent);
    const auto attempt = scene.start();
    scene.runAttempt();

    const auto& result = onlyResult(*attempt);
    EXPECT_EQ(result.value, kNoDoor);
    EXPECT_LE(result.at, scene.at(13.0)) << "about when the three passes of scanning would end";
    ASSERT_GE(door->opensReceived(), 2);
    for (std::size_t i = 1; i < door->commands().size(); ++i) {
        EXPECT_NE(door->commands()[i].packedTime, door->commands()[i - 1].packedTime)
            << "every resend carries the time it is sent";
    }
    EXPECT_EQ(attempt->central->linkState(door->identity().id), BleLinkState::Disconnected);
}

TEST_F(OpenDoorTest, ADoorThatRefusesTwiceOpensOnTheThirdCommand) {
    scene.permit({"00A1B2C3"});
    Behaviour refusesTwice;
    refusesTwice.refuseOpens = 2;
    const auto door = scene.addDoor("ZQ00A1B2C3", -60, refusesTwice);
    const auto attempt = scene.start();
    scene.runAttempt();
    EXPECT_EQ(onlyResult(*attempt).value, kOpened);
    EXPECT_EQ(door->opensReceived(), 3);
    EXPECT_EQ(scene.recorder.saved.size(), 1u);
}

TEST_F(OpenDoorTest, AControllerWithAnotherSecretIsNeverOpened) {
    DoorKey otherKey = test::kTestDoorKey;
    otherKey[15] ^= 0x55;
    struct Case {
        const char* name;
        DoorKey key;
        DoorSettings settings;
    };
    DoorSettings otherPassword = test::testSettings();
    otherPassword.devicePassword ^= 1;
    const Case cases[] = {
        {"other key", otherKey, test::testSettings()},
        {"other password", test::kTestDoorKey, otherPassword},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene = DoorScene{};
        scene.permit({"00A1B2C3"});
        const auto door = scene.addDoor("ZQ00A1B2C3", -60, {}, c.key);
        const auto attempt = scene.start(false, BleAdapterState::PoweredOn, c.settings);
        scene.runAttempt();
        EXPECT_EQ(onlyResult(*attempt).value, kNoDoor);
        EXPECT_EQ(door->opened(), 0);
        EXPECT_TRUE(scene.recorder.saved.empty());
        EXPECT_EQ(scene.feedback.vibrations, 0);
    }
}

TEST_F(OpenDoorTest, BrokenRepliesAreIgnoredAndTheNextGoodOneCounts) {
    using Broken = SimulatedDoorController::BrokenReply;
    struct Case {
        const char* name;
        Broken broken;
    };
    const Case cases[] = {
        {"bad checksum", Broken::BadChecksum}, {"length 40", Broken::Oversized},
        {"length 0", Broken::ZeroLength},      {"cut off", Broken::Truncated},
        {"noise first", Broken::NoisePrefix},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene = DoorScene{};
        scene.permit({"00A1B2C3"});
        Behaviour behaviour;
        behaviour.brokenReplies = 1;
        behaviour.broken = c.broken;
        const auto door = scene.addDoor("ZQ00A1B2C3", -60, behaviour);
        const auto attempt = scene.start();
        scene.runAttempt();
        EXPECT_EQ(onlyResult(*attempt).value, kOpened);
        EXPECT_EQ(scene.recorder.saved.size(), 1u);
    }

    scene = DoorScene{};
    scene.permit({"00A1B2C3"});
    Behaviour alwaysBroken;
    alwaysBroken.brokenReplies = 1000;
    alwaysBroken.broken = Broken::Oversized;
    scene.addDoor("ZQ00A1B2C3", -60, alwaysBroken);
    const auto attempt = scene.start();
    scene.runAttempt();
    EXPECT_EQ(onlyResult(*attempt).value, kNoDoor);
    EXPECT_TRUE(scene.recorder.saved.empty());
}

TEST_F(OpenDoorTest, TheDoorKeyTermIsCheckedByCalendarDay) {
    struct Case {
        const char* name;
        std::optional<double> untilSeconds;  // from the start, which is 14:05:09
        bool opens;
    };
    const Case cases[] = {
        {"ended yesterday", -14.5 * 3600, false},
        {"ends today at 23:59:59", 9 * 3600 + 54 * 60 + 50, true},
        {"ends early today", -14 * 3600, true},
        {"no term", std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene = DoorScene{};
        scene.permit({"00A1B2C3"});
        if (c.untilSeconds) {
            scene.access.until = scene.at(*c.untilSeconds);
        }
        const auto door = scene.addDoor("ZQ00A1B2C3");
        const auto attempt = scene.start();
        scene.runAttempt();
        const auto& result = onlyResult(*attempt);
        if (c.opens) {
            EXPECT_EQ(result.value, kOpened);
            EXPECT_TRUE(scene.feedback.alerts.empty());
        } else {
            EXPECT_EQ(result.value, OpenDoorController::kKeyExpired);
            EXPECT_EQ(scene.feedback.alerts,
                      (std::vector<std::array<std::string, 3>>{{"", OpenDoorController::kKeyExpired, "确定"}}));
            EXPECT_EQ(door->connections(), 0);
            EXPECT_FALSE(attempt->central->scanning());
        }
    }
}

TEST_F(OpenDoorTest, ADoorFirstSeenInTheLastPassIsConnectedAtOnce) {
    scene.permit({"00A1B2C3"});
    Behaviour late;
    late.advertiseFrom = scene.at(4.0);
    const auto door = scene.addDoor("ZQ00A1B2C3", -60, late);
    const auto attempt = scene.start();
    scene.runAttempt();
    const auto& result = onlyResult(*attempt);
    EXPECT_EQ(result.value, kOpened);
    EXPECT_LT(result.at, scene.at(5.0));
    EXPECT_EQ(door->commands().at(0).device, 0x00A1B2C3u);
}

TEST_F(OpenDoorTest, ARefusalInTheLastPassIsNotResent) {
    scene.permit({"00A1B2C3"});
    Behaviour late;
    late.advertiseFrom = scene.at(4.0);
    late.refuseOpens = SimulatedDoorController::kAlways;
    const auto door = scene.addDoor("ZQ00A1B2C3", -60, late);
    const auto attempt = scene.start();
    scene.runAttempt();
    const auto& result = onlyResult(*attempt);
    EXPECT_EQ(result.value, kNoDoor);
    EXPECT_EQ(result.at, scene.at(12.5)) << "reported when the last pass ends";
    EXPECT_EQ(door->opensReceived(), 1);
    EXPECT_EQ(attempt->delegate.disconnects, 1);
}

TEST_F(OpenDoorTest, AFailedConnectionIsTheOnlyResult) {
    for (const double appears : {0.0, 4.0}) {
        SCOPED_TRACE(appears);
        scene = DoorScene{};
        scene.permit({"00A1B2C3", "00000002"});
        Behaviour failing;
        failing.failConnect = true;
        failing.advertiseFrom = scene.at(appears);
        scene.addDoor("ZQ00A1B2C3", -50, failing);
        // A second permitted door that shows up later must not be opened after the attempt ended.
        Behaviour later;
        later.advertiseFrom = scene.at(appears + 0.3);
        const auto other = scene.addDoor("ZQ00000002", -90, later);
        const auto attempt = scene.start();
        scene.runAttempt();
        EXPECT_EQ(onlyResult(*attempt).value, std::string(OpenDoorController::kConnectFailed) + "1");
        EXPECT_EQ(other->opened(), 0);
    }
}

TEST_F(OpenDoorTest, AnAttemptThatWouldHangEndsAtItsDeadline) {
    struct Case {
        const char* name;
        Behaviour behaviour;
    };
    Behaviour hangs;
    hangs.hangConnect = true;
    Behaviour noCharacteristic;
    noCharacteristic.hideCharacteristic = true;
    const Case cases[] = {{"connection hangs", hangs}, {"link never ready", noCharacteristic}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene = DoorScene{};
        scene.permit({"00A1B2C3"});
        const auto door = scene.addDoor("ZQ00A1B2C3", -60, c.behaviour);
        const auto attempt = scene.start();
        scene.runAttempt();
        const auto& result = onlyResult(*attempt);
        EXPECT_EQ(result.value, kNoDoor);
        EXPECT_EQ(result.at, scene.at(30.0));
        EXPECT_EQ(attempt->central->linkState(door->identity().id), BleLinkState::Disconnected) << "link closed";
    }
}

TEST_F(OpenDoorTest, BluetoothOffAtCreationWaitsForItOrTheDeadline) {
    scene.permit({"00A1B2C3"});
    const auto door = scene.addDoor("ZQ00A1B2C3");
    const auto waits = scene.start(false, BleAdapterState::PoweredOff);
    scene.clock.advance(5s);
    EXPECT_TRUE(waits->delegate.results.empty());
    waits->central->setAdapterState(BleAdapterState::PoweredOn);
    scene.runAttempt();
    EXPECT_EQ(onlyResult(*waits).value, kOpened);

    const auto neverOn = scene.start(false, BleAdapterState::PoweredOff);
    const Date started = scene.clock.now();
    scene.runAttempt();
    EXPECT_EQ(onlyResult(*neverOn).value, kNoDoor);
    EXPECT_EQ(onlyResult(*neverOn).at, started + 30s);
}

TEST_F(OpenDoorTest, AFinishedAttemptNeverStartsAgain) {
    scene.permit({"00A1B2C3"});
    const auto door = scene.addDoor("ZQ00A1B2C3");
    const auto attempt = scene.start();
    scene.runAttempt();
    attempt->central->setAdapterState(BleAdapterState::PoweredOff);
    scene.clock.advance(1s);
    attempt->central->setAdapterState(BleAdapterState::PoweredOn);
    scene.runAttempt();
    EXPECT_EQ(onlyResult(*attempt).value, kOpened);
    EXPECT_EQ(door->opensReceived(), 1);
    EXPECT_EQ(scene.recorder.saved.size(), 1u);
}

TEST_F(OpenDoorTest, AKeyThatIsNotSixteenBytesRefusesOpening) {
    scene.permit({"00A1B2C3"});
    const auto door = scene.addDoor("ZQ00A1B2C3");
    for (const std::size_t size : {0u, 15u, 17u}) {
        SCOPED_TRACE(size);
        DoorSettings settings = test::testSettings();
        settings.key.resize(size, 0);
        const auto attempt = scene.start(false, BleAdapterState::PoweredOn, settings);
        scene.runAttempt();
        EXPECT_EQ(onlyResult(*attempt).value, kNoDoor);
        EXPECT_EQ(door->connections(), 0);
        EXPECT_EQ(scene.clock.pendingTimers(), 0u) << "nothing scans: the central was never used";
    }
}

TEST_F(OpenDoorTest, OverlappingAttemptsKeepTheirOwnReplies) {
    scene.permit({"00000001", "00000002"});
    Behaviour split;
    split.notificationSize = 7;  // replies interleave byte runs on the air
    scene.addDoor("ZQ00000001", -50, split);
    scene.addDoor("ZQ00000002", -70, split);
    const auto first = scene.start(true);
    const auto second = scene.start(false);
    scene.runAttempt();
    EXPECT_EQ(onlyResult(*first).value, kOpened);
    EXPECT_EQ(onlyResult(*second).value, kOpened);
    EXPECT_EQ(scene.doors[0]->opened(), 2);
    EXPECT_EQ(scene.recorder.saved,
              (std::vector<std::pair<std::string, std::string>>{{"1", "01"}, {"1", "02"}}));
}

}  // namespace
}  // namespace briarton
