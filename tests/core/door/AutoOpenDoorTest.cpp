#include <gtest/gtest.h>

#include <memory>
#include <random>

#include <spdlog/spdlog.h>

#include "Door/device/BeaconRegionMonitor.h"
#include "Door/device/SharedBleCentral.h"
#include "Door/openDoor/AutoOpenDoorController.h"
#include "core/door/DoorScene.h"

namespace briarton {
namespace {

using namespace std::chrono_literals;
using Behaviour = SimulatedDoorController::Behaviour;
using Saved = std::vector<std::pair<std::string, std::string>>;

constexpr auto kExitTimeout = 3s;
constexpr auto kHoldTime = 5s;

// A phone at the doors of a hall: the region's own scan, the automatic openings it starts, and a
// beacon at the door that the phone walks up to and away from.
class AutoOpenDoorTest : public ::testing::Test {
protected:
    void SetUp() override { build({}); }

    void build(Behaviour behaviour) {
        scene.permit({"00A1B2C3"});
        door = scene.addDoor("ZQ00A1B2C3", -60, behaviour);
        beacon = std::make_shared<SimulatedBeacon>(
            "door-beacon", IBeacon{*parseBeaconUuid(AutoOpenDoorController::kDoorBeaconUuid), 3, 1, -59});
        // One adapter for the region and the attempts, as in the app.
        monitor.reset();
        opener.reset();
        shared.reset();
        auto central = std::make_unique<SimulatedBleCentral>(scene.clock, scene.clock, scene.doors);
        central->setBeacons({beacon});
        regionCentral = central.get();
        shared = std::make_unique<SharedBleCentral>(std::move(central), scene.clock);
        monitor = std::make_unique<BeaconRegionMonitor>(shared->makeUser(), scene.clock,
                                                        AutoOpenDoorController::doorRegion("briarton"), kExitTimeout);
        opener = std::make_unique<AutoOpenDoorController>(
            scene.clock, scene.clock,
            [this] {
                ++attemptsMade;
                return std::make_unique<OpenDoorController>(
                    shared->makeUser(),
                    OpenDoorController::Services{scene.clock, scene.clock, scene.access, scene.recorder, scene.feedback},
                    test::testSettings());
            },
            [this] { return signedIn; }, kHoldTime, &alerts);
        monitor->setDelegate(opener.get());
        monitor->requestStateForRegion();
        monitor->startMonitoring();
    }

    // A new hall for one case of a table, the resident signed in or not.
    void rebuild(bool signedInAtFirst) {
        scene = test::DoorScene{};
        attemptsMade = 0;
        signedIn = signedInAtFirst;
        build({});
    }
    // Walks up until the region says the phone is inside.
    bool arrive() {
        walkUp();
        return scene.clock.runUntil([&] { return monitor->state() == RegionState::Inside; }, 1s);
    }

    void walkUp() { beacon->setInRange(true); }
    void walkAway() { beacon->setInRange(false); }
    void stay(std::chrono::microseconds time) { scene.clock.advance(time); }

    test::DoorScene scene;
    std::shared_ptr<SimulatedDoorController> door;
    std::shared_ptr<SimulatedBeacon> beacon;
    SimulatedBleCentral* regionCentral = nullptr;
    test::RecordingFeedback alerts;
    std::unique_ptr<SharedBleCentral> shared;
    std::unique_ptr<BeaconRegionMonitor> monitor;
    std::unique_ptr<AutoOpenDoorController> opener;
    bool signedIn = true;
    int attemptsMade = 0;
};

TEST_F(AutoOpenDoorTest, WalkingUpOpensTheDoorOnceAndRecordsAnAutomaticOpening) {
    stay(10s);
    EXPECT_EQ(attemptsMade, 0) << "the unknown state at the start opens nothing";
    const Date arrived = scene.clock.now();
    walkUp();
    stay(2min);

    EXPECT_EQ(door->opened(), 1);
    ASSERT_EQ(door->commands().size(), 1u);
    EXPECT_LE(door->commands()[0].at - arrived, 1s);
    EXPECT_EQ(scene.recorder.saved, (Saved{{"a1b2c3", "01"}}));
    EXPECT_EQ(attemptsMade, 1) << "staying inside starts nothing more";
    EXPECT_FALSE(opener->attemptRunning()) << "an ended attempt is gone";

    // Bluetooth off and on again while the attempt is gone reaches no attempt, and a short one
    // keeps the phone inside.
    regionCentral->setAdapterState(BleAdapterState::PoweredOff);
    stay(1s);
    regionCentral->setAdapterState(BleAdapterState::PoweredOn);
    stay(1min);
    EXPECT_EQ(attemptsMade, 1);
    EXPECT_EQ(door->connections(), 1);
}

TEST_F(AutoOpenDoorTest, ComingBackOpensAgainOnlyAfterTheHoldTime) {
    struct Case {
        const char* name;
        std::chrono::milliseconds away;
        int openings;
    };
    // The region is left kExitTimeout after the last advertisement; the hold time counts from then.
    const Case cases[] = {
        {"a gap shorter than the exit time", 2s, 1},
        {"out and back within the hold time", kExitTimeout + kHoldTime - 1s, 1},
        {"back after the hold time", kExitTimeout + kHoldTime + 1s, 2},
        {"back much later", 10min, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        scene = test::DoorScene{};
        attemptsMade = 0;
        build({});
        walkUp();
        stay(20s);
        walkAway();
        stay(c.away);
        walkUp();
        stay(20s);
        walkAway();
        stay(1min);
        EXPECT_EQ(door->opened(), c.openings);
        EXPECT_EQ(static_cast<int>(scene.recorder.saved.size()), c.openings);
        EXPECT_EQ(attemptsMade, c.openings);
    }
}

TEST_F(AutoOpenDoorTest, NothingOpensForSomeoneSignedOut) {
    signedIn = false;
    walkUp();
    stay(1min);
    EXPECT_EQ(attemptsMade, 0);

    // Signed in while still inside: the next approach opens, not this one.
    signedIn = true;
    stay(1min);
    EXPECT_EQ(attemptsMade, 0);
    walkAway();
    stay(1min);
    walkUp();
    stay(1min);
    EXPECT_EQ(door->opened(), 1);
}

// The app starts at the doors: the region says "inside" before the login of the start has
// answered. The approach waits for a successful login, however long its request takes on a slow
// network, while the phone stays at the doors: a failed one (refused, timed out) leaves it waiting
// for the one the resident types next. A sign-out or leaving the doors ends it.
TEST_F(AutoOpenDoorTest, AnApproachWaitsForASuccessfulLogin) {
    enum class Login { Succeeds, Fails, SignedOutFirst };
    enum class Away {
        No,
        BackWithinTheHold,  // the signal drops out for longer than the exit time, then comes back
        ForGood,            // the phone leaves the doors before the login answers
    };
    struct Case {
        const char* name;
        Login login;
        std::chrono::milliseconds after;  // from arriving
        Away away;
        int openings;
        int afterALaterLogin;  // the resident, still there, then logs in by hand
    };
    const Case cases[] = {
        {"the login succeeds soon after", Login::Succeeds, 1500ms, Away::No, 1, 1},
        {"the login succeeds at the end of the hold time", Login::Succeeds, kHoldTime, Away::No, 1, 1},
        {"a slow login succeeds after 6 s", Login::Succeeds, 6s, Away::No, 1, 1},
        {"a slow login succeeds after 8 s", Login::Succeeds, 8s, Away::No, 1, 1},
        {"a login that takes a minute", Login::Succeeds, 1min, Away::No, 1, 1},
        {"the login fails", Login::Fails, 1500ms, Away::No, 0, 1},
        {"a slow login times out", Login::Fails, 10s, Away::No, 0, 1},
        {"the user signs out before the login answers", Login::SignedOutFirst, 1500ms, Away::No, 0, 0},
        {"the login succeeds while the signal is lost; back within the hold", Login::Succeeds, 4500ms,
         Away::BackWithinTheHold, 1, 1},
        {"the phone leaves before a slow login succeeds", Login::Succeeds, 7s, Away::ForGood, 0, 0},
        {"the phone leaves and the login fails", Login::Fails, 7s, Away::ForGood, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rebuild(false);
        ASSERT_TRUE(arrive());
        const Date inside = scene.clock.now();
        if (c.away != Away::No) {
            walkAway();
            stay(kExitTimeout + 500ms);
            ASSERT_EQ(monitor->state(), RegionState::Outside);
        }
        if (c.login == Login::SignedOutFirst) {
            opener->signedOut();
        }
        scene.clock.runUntil([] { return false; }, inside + c.after - scene.clock.now());
        EXPECT_EQ(attemptsMade, 0) << "nothing while nobody is signed in";
        // A failed login tells the doors nothing: nobody is signed in still.
        if (c.login != Login::Fails) {
            signedIn = true;
            opener->signedIn();
        }
        stay(100ms);
        if (c.away == Away::BackWithinTheHold) {
            EXPECT_EQ(attemptsMade, 0) << "not while the phone is away";
            walkUp();
        }
        stay(1min);
        EXPECT_EQ(door->opened(), c.openings);
        EXPECT_EQ(attemptsMade, c.openings);
        for (const auto& command : door->commands()) {
            EXPECT_GE(command.at, inside + c.after) << "nothing is sent before the login";
        }
        if (c.openings > 0 && c.away == Away::No) {
            ASSERT_FALSE(door->commands().empty());
            EXPECT_LE(door->commands().front().at - (inside + c.after), 1s) << "the door opens soon after the login";
        }
        // Staying on, the resident logs in (again): an approach that has opened opens no more.
        signedIn = true;
        opener->signedIn();
        stay(1min);
        EXPECT_EQ(door->opened(), c.afterALaterLogin);
        EXPECT_EQ(attemptsMade, c.afterALaterLogin);
    }
}

// The browser engine's start holds the main thread for a while: at the start it waits while the
// doors are at work, an approach waiting for its login or an attempt running, and runs once they
// are done, before long when they are not at work.
TEST_F(AutoOpenDoorTest, WorkThatHoldsTheMainThreadWaitsForTheDoors) {
    enum class Then { Nothing, LogIn, Leave, SignOutDuringTheAttempt };
    struct Case {
        const char* name;
        bool atTheDoors;
        bool signedInFirst;
        Then then;  // 2 seconds after the work was given
        bool runs;  // within the minute after
        int openings;
    };
    const Case cases[] = {
        {"away from the doors", false, true, Then::Nothing, true, 0},
        {"arriving signed in", true, true, Then::Nothing, true, 1},
        {"waiting for the login, which succeeds", true, false, Then::LogIn, true, 1},
        {"waiting for a login that does not come", true, false, Then::Nothing, false, 0},
        {"waiting for the login; the phone leaves", true, false, Then::Leave, true, 0},
        {"signed out while the attempt runs", true, true, Then::SignOutDuringTheAttempt, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rebuild(c.signedInFirst);
        if (c.atTheDoors) {
            ASSERT_TRUE(arrive());
        }
        const Date given = scene.clock.now();
        std::vector<Date> runs;
        bool attemptRanMeanwhile = false;
        opener->whenIdle([&] {
            runs.push_back(scene.clock.now());
            attemptRanMeanwhile = attemptRanMeanwhile || opener->attemptRunning();
        });
        if (c.then == Then::SignOutDuringTheAttempt) {
            stay(200ms);
            ASSERT_TRUE(opener->attemptRunning());
            EXPECT_TRUE(runs.empty());
            signedIn = false;
            opener->signedOut();
        }
        stay(2s);
        if (!c.atTheDoors) {
            ASSERT_EQ(runs.size(), 1u);
            EXPECT_EQ(runs.front(), given) << "at once, from the event loop";
        } else if (c.then != Then::SignOutDuringTheAttempt && !c.signedInFirst) {
            EXPECT_TRUE(runs.empty()) << "not while the approach waits for its login";
        }
        if (c.then == Then::LogIn) {
            signedIn = true;
            opener->signedIn();
        } else if (c.then == Then::Leave) {
            walkAway();
        }
        stay(1min);
        EXPECT_EQ(runs.size(), c.runs ? 1u : 0u);
        EXPECT_FALSE(attemptRanMeanwhile);
        EXPECT_EQ(door->opened(), c.openings);
        if (c.openings > 0 && !runs.empty()) {
            EXPECT_GE(runs.front(), door->commands().back().at) << "after the door opened";
        }
    }
}

// The main screen after a login at the doors waits for the attempt that login started to be under
// way, listening for its doors, and no longer: its first step would otherwise wait for the whole
// screen. An attempt whose adapter never says it is on holds the work only for a while; one that
// ends at once, or none at all, holds it not at all.
TEST_F(AutoOpenDoorTest, WorkAfterALoginAtTheDoorsWaitsOnlyForTheAttemptToBeUnderWay) {
    enum class Runs { InTheCall, BeforeTheFirstPassEnds, AtTheBound };
    struct Case {
        const char* name;
        bool atTheDoors;
        BleAdapterState adapter;
        Runs runs;
    };
    const Case cases[] = {
        {"away from the doors", false, BleAdapterState::PoweredOn, Runs::InTheCall},
        {"at the doors", true, BleAdapterState::PoweredOn, Runs::BeforeTheFirstPassEnds},
        {"at the doors, Bluetooth off", true, BleAdapterState::PoweredOff, Runs::BeforeTheFirstPassEnds},
        {"at the doors, an adapter that never says it is on", true, BleAdapterState::Unknown, Runs::AtTheBound},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rebuild(false);
        if (c.atTheDoors) {
            ASSERT_TRUE(arrive());
        }
        // The login answers: the attempt starts, then the screen is asked for.
        signedIn = true;
        opener->signedIn();
        ASSERT_EQ(opener->attemptRunning(), c.atTheDoors);
        regionCentral->setAdapterState(c.adapter);
        const Date answered = scene.clock.now();
        std::vector<Date> runs;
        int connectionsThen = -1;
        opener->whenUnderWay([&] {
            runs.push_back(scene.clock.now());
            connectionsThen = door->connections();
        });
        if (c.runs == Runs::InTheCall) {
            EXPECT_EQ(runs.size(), 1u);
            continue;
        }
        EXPECT_TRUE(runs.empty()) << "not before the attempt's first step";
        stay(1min);
        ASSERT_EQ(runs.size(), 1u);
        if (c.runs == Runs::AtTheBound) {
            EXPECT_EQ(runs.front() - answered, AutoOpenDoorController::kUnderWayBound);
        } else {
            EXPECT_LT(runs.front() - answered, 500ms) << "within the first pass";
            EXPECT_EQ(connectionsThen, 0) << "while the attempt listens, before it connects";
        }
        EXPECT_EQ(door->opened(), c.adapter == BleAdapterState::PoweredOn ? 1 : 0);
    }
}

TEST_F(AutoOpenDoorTest, LoggingInByHandAtTheDoorsOpensThem) {
    signedIn = false;
    walkUp();
    stay(3s);
    EXPECT_EQ(attemptsMade, 0);
    // The user types the password on the login screen; the login succeeds.
    signedIn = true;
    opener->signedIn();
    stay(1min);
    EXPECT_EQ(door->opened(), 1);
    EXPECT_EQ(scene.recorder.saved, (Saved{{"a1b2c3", "01"}}));
}

// A failed automatic opening tells why, as a tapped one does; the next try is the next approach.
TEST_F(AutoOpenDoorTest, AFailedOpeningSaysWhyAndWaitsForTheNextApproach) {
    scene = test::DoorScene{};
    attemptsMade = 0;
    Behaviour refuses;
    refuses.refuseOpens = SimulatedDoorController::kAlways;
    build(refuses);
    walkUp();
    stay(1min);
    ASSERT_EQ(attemptsMade, 1);
    EXPECT_EQ(alerts.alerts, (std::vector<std::array<std::string, 3>>{{"", OpenDoorController::kRefused, "确定"}}));
    walkAway();
    stay(kExitTimeout + kHoldTime - 1s);
    walkUp();
    stay(1min);
    EXPECT_EQ(attemptsMade, 1) << "back within the hold time: the same approach";
    walkAway();
    stay(kExitTimeout + kHoldTime + 1s);
    walkUp();
    stay(1min);
    EXPECT_EQ(attemptsMade, 2);
    EXPECT_EQ(alerts.alerts.size(), 2u);
}

TEST_F(AutoOpenDoorTest, SigningOutEndsTheRunningAttemptBeforeTheDoorOpens) {
    walkUp();
    stay(200ms);
    ASSERT_TRUE(opener->attemptRunning());
    signedIn = false;
    opener->signedOut();
    stay(1min);
    EXPECT_FALSE(opener->attemptRunning());
    EXPECT_EQ(door->opened(), 0);
    EXPECT_TRUE(scene.recorder.saved.empty());
}

TEST_F(AutoOpenDoorTest, AnInsideReportDuringAnAttemptStartsNoSecondOne) {
    scene = test::DoorScene{};
    attemptsMade = 0;
    // A door that never answers holds its attempt up to the attempt's bound of 12.5 seconds.
    Behaviour silent;
    silent.silent = true;
    build(silent);
    walkUp();
    stay(2s);
    ASSERT_TRUE(opener->attemptRunning());
    walkAway();
    stay(kExitTimeout + kHoldTime + 1s);
    walkUp();
    stay(500ms);
    opener->opendoor();
    stay(500ms);
    ASSERT_TRUE(opener->attemptRunning());
    EXPECT_EQ(attemptsMade, 1) << "the first attempt still runs";
    stay(1min);
    EXPECT_FALSE(opener->attemptRunning()) << "its bound ended it";
    EXPECT_EQ(attemptsMade, 1);
}

TEST_F(AutoOpenDoorTest, ABeaconOfAnotherRegionOpensNothing) {
    auto stranger = std::make_shared<SimulatedBeacon>(
        "shop-beacon", IBeacon{*parseBeaconUuid("3F2A9C1E-7B44-4D0E-9A61-C85E20D7B914"), 3, 1, -59});
    regionCentral->setBeacons({stranger});
    stranger->setInRange(true);
    stay(1min);
    EXPECT_EQ(attemptsMade, 0);
    EXPECT_EQ(door->connections(), 0);
}

// A thousand approaches on a fading, flapping signal: each one signed in opens the door exactly
// once and is recorded once, promptly; none signed out opens it.
TEST_F(AutoOpenDoorTest, SoakOfApproachesOnAFlappingSignal) {
    const auto level = spdlog::get_level();
    spdlog::set_level(spdlog::level::warn);
    std::mt19937 random(20150307);
    auto between = [&](std::chrono::milliseconds low, std::chrono::milliseconds high) {
        return std::chrono::milliseconds(std::uniform_int_distribution<long>(low.count(), high.count())(random));
    };
    beacon->setLoss(0.2, 42);

    int expected = 0;
    std::chrono::microseconds slowest{0};
    for (int approach = 0; approach < 1000; ++approach) {
        signedIn = approach % 10 != 9;
        const int openedBefore = door->opened();
        const int opensBefore = door->opensReceived();
        const std::size_t heardBefore = beacon->timesHeard();
        walkUp();
        ASSERT_TRUE(scene.clock.runUntil([&] { return beacon->timesHeard() > heardBefore; }, 10s));
        const Date firstAdvertisement = scene.clock.now();
        if (signedIn) {
            ++expected;
            ASSERT_TRUE(scene.clock.runUntil([&] { return door->opensReceived() > opensBefore; }, 5s))
                << "approach " << approach;
            slowest = std::max(slowest, std::chrono::duration_cast<std::chrono::microseconds>(
                                            door->commands().back().at - firstAdvertisement));
        }
        // Flapping while at the door: gaps up to the exit time plus most of the hold time.
        for (int gaps = std::uniform_int_distribution<int>(0, 3)(random); gaps > 0; --gaps) {
            stay(between(500ms, 6s));
            walkAway();
            stay(between(100ms, kExitTimeout + kHoldTime - 1500ms));
            walkUp();
        }
        stay(between(1s, 8s));
        walkAway();
        stay(kExitTimeout + kHoldTime + between(1s, 20s));
        ASSERT_EQ(door->opened() - openedBefore, signedIn ? 1 : 0) << "approach " << approach;
    }
    spdlog::set_level(level);

    EXPECT_EQ(door->opened(), expected);
    EXPECT_EQ(static_cast<int>(scene.recorder.saved.size()), expected);
    EXPECT_EQ(attemptsMade, expected);
    EXPECT_LE(slowest, 1s);
}

// A thousand launches of the app at the doors: the login of the start answers at a random time
// before or after the region's first "inside", and the signal flaps meanwhile. Every launch whose
// login succeeds opens the door exactly once, after the login; none whose login fails opens it.
TEST_F(AutoOpenDoorTest, SoakOfLaunchesAtTheDoors) {
    const auto level = spdlog::get_level();
    spdlog::set_level(spdlog::level::err);
    std::mt19937 random(20161225);
    auto between = [&](std::chrono::milliseconds low, std::chrono::milliseconds high) {
        return std::chrono::milliseconds(std::uniform_int_distribution<long>(low.count(), high.count())(random));
    };
    int expected = 0;
    int opened = 0;
    for (int launch = 0; launch < 1000; ++launch) {
        scene = test::DoorScene{};
        attemptsMade = 0;
        signedIn = false;
        build({});
        beacon->setLoss(0.3, static_cast<unsigned>(launch));
        const bool succeeds = std::bernoulli_distribution(0.8)(random);
        expected += succeeds ? 1 : 0;
        // At the doors from the start; the login answers within 8 seconds, on a quick network or
        // a slow one.
        walkUp();
        const Date launched = scene.clock.now();
        const Date answer = launched + between(0ms, 8s);
        bool answered = false;
        // Runs the clock for the span, or until `done`; the login answers when it is due.
        auto run = [&](std::chrono::microseconds span, const std::function<bool()>& done) {
            const Date end = scene.clock.now() + span;
            while (scene.clock.now() < end && !(done && done())) {
                scene.clock.runUntil([&] { return (done && done()) || (!answered && scene.clock.now() >= answer); },
                                     end - scene.clock.now());
                if (!answered && scene.clock.now() >= answer) {
                    answered = true;
                    if (succeeds) {
                        signedIn = true;
                        opener->signedIn();
                    }
                }
            }
        };
        // Flapping: gaps in the signal shorter than the exit time plus the hold time, each after
        // the phone was heard again.
        const Date until = launched + 20s;
        while (scene.clock.now() < until) {
            run(between(50ms, 800ms), nullptr);
            if (std::bernoulli_distribution(0.1)(random)) {
                walkAway();
                run(between(100ms, kExitTimeout + kHoldTime - 1500ms), nullptr);
                const std::size_t heard = beacon->timesHeard();
                walkUp();
                run(5s, [&] { return beacon->timesHeard() > heard; });
            }
        }
        stay(15s);  // past the bound of any attempt started by now
        ASSERT_TRUE(answered);
        ASSERT_EQ(door->opened(), succeeds ? 1 : 0) << "launch " << launch;
        ASSERT_EQ(attemptsMade, succeeds ? 1 : 0) << "launch " << launch;
        for (const auto& command : door->commands()) {
            ASSERT_GE(command.at, answer) << "launch " << launch << ": nothing before the login";
        }
        opened += door->opened();
    }
    spdlog::set_level(level);
    EXPECT_EQ(opened, expected);
    EXPECT_GT(expected, 700);
}

}  // namespace
}  // namespace briarton
