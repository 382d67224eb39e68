/*
 * End-to-end tests of OpenDoorController against simulated doors and Bluetooth on virtual time.
 * Each test sets up a DoorScene with permitted ids, doors with signal strengths and faulty
 * behaviours, then starts one or more attempts and runs a virtual minute. The checks cover the one
 * result each delegate receives, and when it came. They also cover which doors were connected or
 * written to, the commands they took, what the recorder kept and the user feedback. Timings are
 * measured from the start, and the three scanning passes end at 12.5 s.
 */
#include <gtest/gtest.h>

#include "core/door/DoorScene.h"

namespace briarton {
namespace {

using namespace std::chrono_literals;
using Behaviour = SimulatedDoorController::Behaviour;
using test::DoorScene;

// Result value strings, shortened because most tests compare them.
constexpr const char* kOpened = OpenDoorController::kOpened;
constexpr const char* kNoDoor = OpenDoorController::kNoDoorFound;

class OpenDoorTest : public ::testing::Test {
protected:
    // Exactly one result, and it is this one.
    static const test::Result& onlyResult(const DoorScene::Attempt& attempt) {
        // EXPECT, not ASSERT, so the test keeps going and reports its other mismatches as well.
        EXPECT_EQ(attempt.delegate.results.size(), 1u);
        // A function-level empty result is returned when nothing arrived, so callers can still
        // read its fields after the count check has failed.
        static const test::Result none{};
        return attempt.delegate.results.empty() ? none : attempt.delegate.results.front();
    }

    DoorScene scene;
};

// Each pass reassigns the scene, so the manual and auto runs share no doors, records or clock
// time.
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
        // The device is recorded as lower-case hex without leading zeros: 0x00A1B2C3 becomes
        // "a1b2c3". The open type is "01" for an auto attempt and "02" for a manual one.
        EXPECT_EQ(scene.recorder.saved,
                  (std::vector<std::pair<std::string, std::string>>{{"a1b2c3", isAuto ? "01" : "02"}}));
        // Only the auto attempt asks the delegate to disconnect after opening, yet the link ends
        // up closed in both modes.
        EXPECT_EQ(attempt->delegate.disconnects, isAuto ? 1 : 0);
        EXPECT_EQ(attempt->central->linkState(door->identity().id), BleLinkState::Disconnected);
    }
}

// Without a store to keep it in, the opening is not said to be recorded.
TEST_F(OpenDoorTest, AnOpeningThatCannotBeRecordedSaysSo) {
    scene.permit({"00A1B2C3"});
    const auto door = scene.addDoor("ZQ00A1B2C3");
    scene.recorder.keeps = false;
    const auto attempt = scene.start();
    scene.runAttempt();
    EXPECT_EQ(onlyResult(*attempt).code, "0");
    EXPECT_EQ(onlyResult(*attempt).value, OpenDoorController::kOpenedNotRecorded);
    EXPECT_EQ(door->opened(), 1);
}

// The stranger has the stronger signal (-40 against -80), so the test proves the permit list is
// checked before strength.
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
    // Matching is exact on the text after the first two name characters: a lower-case list entry
    // or a nine-character name does not match. The non-hex entry gets no device either.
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
        // With no door to connect to, the result waits for the end of the last pass.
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
    // The stronger RSSI wins: -55 beats -70. On a tie, the door added first wins, and a door with
    // no reading loses even to -90.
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
        // The losing door is never connected, not even after the winner has opened.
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

    EXPECT_EQ(onlyResult(*attempt).value, OpenDoorController::kRefused) << "the door was found and refused";
    // Five opens on the first link, one on the second (the count is never reset), and the door is
    // not reported again in the last pass.
    EXPECT_EQ(door->opensReceived(), 6);
    // One connection per pass in which the door is reported: the first two passes reconnect, and
    // the last pass does not.
    EXPECT_EQ(door->connections(), 2);
    EXPECT_TRUE(scene.recorder.saved.empty());
    // A refusal neither vibrates nor records.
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
    EXPECT_EQ(result.value, OpenDoorController::kNoAnswer);
    EXPECT_LE(result.at, scene.at(12.5)) << "by the time the three passes of scanning end";
    // The loop below compares neighbouring commands, so it needs at least two.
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
    // Two refusals and one success, all within the five opens one link allows.
    EXPECT_EQ(door->opensReceived(), 3);
    EXPECT_EQ(scene.recorder.saved.size(), 1u);
}

// Flipping bits in the key's last byte, or the lowest bit of the password, is enough for the door
// never to open.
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
        // Its replies name another secret, or it cannot read the command: no answer counts.
        EXPECT_EQ(onlyResult(*attempt).value, OpenDoorController::kNoAnswer);
        EXPECT_EQ(door->opened(), 0);
        EXPECT_TRUE(scene.recorder.saved.empty());
        EXPECT_EQ(scene.feedback.vibrations, 0);
    }
}

// A single broken reply is skipped, and the retry's good reply opens the door, whatever the fault
// is.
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

    // Here every reply in the attempt is broken, so no good answer ever comes and the result is
    // kNoAnswer.
    scene = DoorScene{};
    scene.permit({"00A1B2C3"});
    Behaviour alwaysBroken;
    alwaysBroken.brokenReplies = 1000;
    alwaysBroken.broken = Broken::Oversized;
    scene.addDoor("ZQ00A1B2C3", -60, alwaysBroken);
    const auto attempt = scene.start();
    scene.runAttempt();
    EXPECT_EQ(onlyResult(*attempt).value, OpenDoorController::kNoAnswer);
    EXPECT_TRUE(scene.recorder.saved.empty());
}

TEST_F(OpenDoorTest, TheDoorKeyTermIsCheckedByCalendarDay) {
    struct Case {
        const char* name;
        std::optional<double> untilSeconds;  // from the start, which is 14:05:09
        bool opens;
    };
    // Offsets from 14:05:09 on the start day. -14.5 h gives 23:35:09 the day before, which has
    // expired. +9 h 54 min 50 s gives 23:59:59 today. -14 h gives 00:05:09 today, which is already
    // past but still the same day, so the door opens.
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
        // An expired term must stop the attempt before any connection and also stop the scan.
        if (c.opens) {
            EXPECT_EQ(result.value, kOpened);
            EXPECT_TRUE(scene.feedback.alerts.empty());
        } else {
            EXPECT_EQ(result.value, OpenDoorController::kKeyExpired);
            // The alert has an empty title, the expired message and the button text "确定".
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
    // Opening before 5 s, when the door appears at 4 s, shows it is connected as soon as it is
    // seen instead of after the pass.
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
    EXPECT_EQ(result.value, OpenDoorController::kRefused);
    EXPECT_EQ(result.at, scene.at(12.5)) << "reported when the last pass ends";
    EXPECT_EQ(door->opensReceived(), 1);
    // The disconnect request is expected here even though the attempt is manual.
    EXPECT_EQ(attempt->delegate.disconnects, 1);
}

// Runs with the failing door present from the start and with it first seen at 4 s.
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
        // This door appears 0.3 s after the failing one and is weaker, so it can only be reached
        // after the failure has ended the attempt.
        later.advertiseFrom = scene.at(appears + 0.3);
        const auto other = scene.addDoor("ZQ00000002", -90, later);
        const auto attempt = scene.start();
        scene.runAttempt();
        // The expected value is kConnectFailed followed by "1".
        EXPECT_EQ(onlyResult(*attempt).value, std::string(OpenDoorController::kConnectFailed) + "1");
        EXPECT_EQ(other->opened(), 0);
    }
}

// Wherever an attempt stalls, its own bound ends it with that cause, and the whole attempt ends by
// 12.5 seconds from its start.
TEST_F(OpenDoorTest, EachStallPointEndsTheAttemptInTimeWithItsCause) {
    // by is the latest acceptable result time in seconds; the bounds for connect and service
    // discovery are written as start plus allowance.
    struct Case {
        const char* name;
        // Captureless lambdas convert to this pointer. The scene parameter lets a case set times
        // such as at(12.3) without capturing anything.
        void (*set)(Behaviour&, const DoorScene&);
        std::string value;
        double by;  // seconds from the start, at the latest
    };
    const std::string connectFailed = std::string(OpenDoorController::kConnectFailed) + "1";
    // Date::max() means the door never advertises. Doors first seen at 12.3 s and 12.35 s still
    // have to be settled by 12.5 s.
    const Case cases[] = {
        {"scan: no door answers the scan", [](Behaviour& b, const DoorScene&) { b.advertiseFrom = Date::max(); },
         kNoDoor, 12.5},
        {"connect: the connection hangs", [](Behaviour& b, const DoorScene&) { b.hangConnect = true; },
         connectFailed, 0.6 + 4.0},
        {"services: never discovered", [](Behaviour& b, const DoorScene&) { b.hangServiceDiscovery = true; },
         OpenDoorController::kLinkNotReady, 0.7 + 2.0},
        {"services: no FFE6", [](Behaviour& b, const DoorScene&) { b.hideCharacteristic = true; },
         OpenDoorController::kLinkNotReady, 0.7},
        {"services: notifications refused", [](Behaviour& b, const DoorScene&) { b.failNotify = true; },
         OpenDoorController::kLinkNotReady, 0.7},
        {"write: nothing goes through", [](Behaviour& b, const DoorScene&) { b.failWrites = true; },
         OpenDoorController::kWriteFailed, 0.7},
        {"reply: never comes", [](Behaviour& b, const DoorScene&) { b.silent = true; },
         OpenDoorController::kNoAnswer, 12.5},
        {"reply: the door drops the link on every open command",
         [](Behaviour& b, const DoorScene&) { b.dropLink = SimulatedDoorController::LinkDrop::OnOpen; },
         OpenDoorController::kLinkDropped, 12.5},
        {"reply: a silent door first seen late in the last pass",
         [](Behaviour& b, const DoorScene& scene) {
             b.silent = true;
             b.advertiseFrom = scene.at(12.3);
         },
         OpenDoorController::kNoAnswer, 12.5},
        {"connect: a door first seen as the last pass ends",
         [](Behaviour& b, const DoorScene& scene) {
             b.hangConnect = true;
             b.advertiseFrom = scene.at(12.35);
         },
         connectFailed, 12.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene = DoorScene{};
        scene.permit({"00A1B2C3"});
        Behaviour behaviour;
        // The behaviour is set before addDoor, because the door copies it when it is created.
        c.set(behaviour, scene);
        const auto door = scene.addDoor("ZQ00A1B2C3", -60, behaviour);
        const auto attempt = scene.start();
        scene.runAttempt();
        const auto& result = onlyResult(*attempt);
        EXPECT_EQ(result.value, c.value);
        EXPECT_LE(result.at, scene.at(c.by));
        EXPECT_TRUE(scene.recorder.saved.empty());
        EXPECT_EQ(attempt->central->linkState(door->identity().id), BleLinkState::Disconnected) << "link closed";
    }
}

// A door found and connected whose link then drops, at whatever step before it opens, was near:
// the attempt says the link dropped, not that no door was found.
TEST_F(OpenDoorTest, ALinkDroppedAtAnyStepAfterItWasMadeSaysSo) {
    using Drop = SimulatedDoorController::LinkDrop;
    struct Case {
        const char* name;
        Drop drop;
        double appears;  // seconds from the start
    };
    // The last two cases repeat a drop when the door is first seen at 4 s.
    const Case cases[] = {
        {"after connecting", Drop::AfterConnecting, 0},
        {"after the services are found", Drop::AfterServices, 0},
        {"after the characteristics are found", Drop::AfterCharacteristics, 0},
        {"as notifications come on and the open command is written", Drop::OnTheFirstWrite, 0},
        {"after the open command was taken", Drop::OnOpen, 0},
        {"after connecting, a door first seen in the last pass", Drop::AfterConnecting, 4.0},
        {"after the open command, a door first seen in the last pass", Drop::OnOpen, 4.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene = DoorScene{};
        scene.permit({"00A1B2C3"});
        Behaviour behaviour;
        behaviour.dropLink = c.drop;
        behaviour.advertiseFrom = scene.at(c.appears);
        const auto door = scene.addDoor("ZQ00A1B2C3", -60, behaviour);
        const auto attempt = scene.start();
        scene.runAttempt();
        const auto& result = onlyResult(*attempt);
        EXPECT_EQ(result.value, OpenDoorController::kLinkDropped);
        EXPECT_LE(result.at, scene.at(12.5));
        EXPECT_GE(door->connections(), 1);
        EXPECT_TRUE(scene.recorder.saved.empty());
    }
}

TEST_F(OpenDoorTest, BluetoothThatIsOffOrMissingIsSaidAtOnce) {
    struct Case {
        BleAdapterState state;
        const char* value;
        double at;
    };
    // The first three states give their result at 0 s. Unknown is waited on, and the attempt ends
    // at 12.5 s if the adapter never comes on.
    const Case cases[] = {
        {BleAdapterState::PoweredOff, OpenDoorController::kBluetoothOff, 0},
        {BleAdapterState::Unsupported, OpenDoorController::kNoBluetooth, 0},
        {BleAdapterState::Unauthorized, OpenDoorController::kBluetoothDenied, 0},
        // An adapter still on its way: the attempt waits for it, within its bound.
        {BleAdapterState::Unknown, OpenDoorController::kBluetoothNotReady, 12.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        scene = DoorScene{};
        scene.permit({"00A1B2C3"});
        const auto door = scene.addDoor("ZQ00A1B2C3");
        const auto attempt = scene.start(false, c.state);
        scene.runAttempt();
        EXPECT_EQ(onlyResult(*attempt).value, c.value);
        EXPECT_EQ(onlyResult(*attempt).at, scene.at(c.at));
        EXPECT_EQ(door->connections(), 0);
    }

    // Switched off during the attempt: said then, and the attempt is over.
    scene = DoorScene{};
    // The door advertises only from 5 s, so no connection is possible before the adapter goes off
    // at 1 s.
    scene.permit({"00A1B2C3"});
    Behaviour late;
    late.advertiseFrom = scene.at(5.0);
    const auto door = scene.addDoor("ZQ00A1B2C3", -60, late);
    const auto attempt = scene.start();
    scene.clock.advance(1s);
    attempt->central->setAdapterState(BleAdapterState::PoweredOff);
    // The adapter comes back on after 100 ms, but the attempt has already ended with
    // kBluetoothOff.
    scene.clock.advance(100ms);
    attempt->central->setAdapterState(BleAdapterState::PoweredOn);
    scene.runAttempt();
    EXPECT_EQ(onlyResult(*attempt).value, OpenDoorController::kBluetoothOff);
    EXPECT_EQ(door->connections(), 0);

    // An adapter that comes on after a while still gives a normal attempt.
    scene = DoorScene{};
    scene.permit({"00A1B2C3"});
    const auto ready = scene.addDoor("ZQ00A1B2C3");
    // The adapter turns on at 2 s, well inside the 12.5 s bound, and the attempt then opens the
    // door as usual.
    const auto waits = scene.start(false, BleAdapterState::Unknown);
    scene.clock.advance(2s);
    waits->central->setAdapterState(BleAdapterState::PoweredOn);
    scene.runAttempt();
    EXPECT_EQ(onlyResult(*waits).value, kOpened);
}

TEST_F(OpenDoorTest, AFinishedAttemptNeverStartsAgain) {
    scene.permit({"00A1B2C3"});
    const auto door = scene.addDoor("ZQ00A1B2C3");
    const auto attempt = scene.start();
    scene.runAttempt();
    // Toggling the adapter after the result must not trigger a second scan, open or record.
    attempt->central->setAdapterState(BleAdapterState::PoweredOff);
    scene.clock.advance(1s);
    attempt->central->setAdapterState(BleAdapterState::PoweredOn);
    scene.runAttempt();
    EXPECT_EQ(onlyResult(*attempt).value, kOpened);
    EXPECT_EQ(door->opensReceived(), 1);
    EXPECT_EQ(scene.recorder.saved.size(), 1u);
}

// The scene is not reset between sizes, so the clock moves on 60 s each round and started is read
// fresh every time.
TEST_F(OpenDoorTest, DoorSecretsNotSetUpAreSaidAtOnce) {
    scene.permit({"00A1B2C3"});
    const auto door = scene.addDoor("ZQ00A1B2C3");
    for (const std::size_t size : {0u, 15u, 17u}) {
        SCOPED_TRACE(size);
        DoorSettings settings = test::testSettings();
        // Keys of 0, 15 and 17 bytes are each rejected at once, before any scan starts.
        settings.key.resize(size, 0);
        const Date started = scene.clock.now();
        const auto attempt = scene.start(false, BleAdapterState::PoweredOn, settings);
        scene.runAttempt();
        EXPECT_EQ(onlyResult(*attempt).value, OpenDoorController::kDoorsNotSetUp);
        EXPECT_EQ(onlyResult(*attempt).at, started);
        EXPECT_EQ(door->connections(), 0);
        // No pending timers shows the attempt never scheduled a pass.
        EXPECT_EQ(scene.clock.pendingTimers(), 0u) << "nothing scans: the central was never used";
    }
}

// Both attempts run at once and both choose the stronger door, which opens twice. The records come
// in start order, auto ("01") first.
TEST_F(OpenDoorTest, OverlappingAttemptsKeepTheirOwnReplies) {
    scene.permit({"00000001", "00000002"});
    Behaviour split;
    // Seven-byte notifications turn each 19-byte reply into several pieces, so a reader has to
    // assemble only the bytes from its own link.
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
