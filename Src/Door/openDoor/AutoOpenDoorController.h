#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "Door/device/BeaconRegionMonitor.h"
#include "Door/device/Clock.h"
#include "Door/device/TimerSource.h"
#include "Door/openDoor/OpenDoorController.h"

namespace briarton {

// Opens the door by itself when the phone comes into the door beacons' region. One approach gives
// one attempt at most: an inside report while an attempt runs, while the phone stays inside, or
// within the hold time after it left (a flapping signal) starts nothing new. Nothing starts while
// nobody is signed in; an approach seen then waits for a successful login, however long it takes
// (the start's own on a slow network, or one typed at the doors after the start's failed): when
// one succeeds, the door opens once the phone is inside (at once, or when it is back within the
// hold time). A sign-out, or leaving the doors for longer than the hold time, ends the approach.
// Each attempt is automatic, answers to this controller, and is destroyed once it has ended, so no
// later Bluetooth report can start it again; a failure is shown with its cause, and the next try
// is the next approach.
//
// While an approach waits for its login or an attempt runs, the doors need the main thread: work
// that would hold it for long waits for them (whenIdle). Main thread only.
class AutoOpenDoorController final : public BeaconRegionDelegate, private OpenDoorDelegate {
public:
    // A new attempt, which starts by itself; nothing when none may start.
    using AttemptFactory = std::function<std::unique_ptr<OpenDoorController>()>;

    // The proximity UUID of the community doors' beacons.
    static constexpr const char* kDoorBeaconUuid = "3F2A9C1E-7B44-4D0E-9A61-C85E20D7B913";
    // Every beacon of the doors, whatever its major and minor, under the given identifier.
    static BeaconRegion doorRegion(std::string identifier);

    // The feedback shows a failed attempt's cause; none: the log only.
    AutoOpenDoorController(TimerSource& timers, const Clock& clock, AttemptFactory makeAttempt,
                           std::function<bool()> signedIn, std::chrono::milliseconds holdTime,
                           DoorFeedback* feedback = nullptr);
    ~AutoOpenDoorController() override;
    AutoOpenDoorController(const AutoOpenDoorController&) = delete;
    AutoOpenDoorController& operator=(const AutoOpenDoorController&) = delete;

    void didDetermineState(RegionState state, const BeaconRegion& region) override;

    // Starts an automatic attempt unless one runs or nobody is signed in.
    void opendoor();
    // A login has succeeded: an approach waiting for it opens the door.
    void signedIn();
    // Ends the running attempt at once and spends the approach: a signed-out user's door must not
    // open.
    void signedOut();

    bool attemptRunning() const { return attempt_ != nullptr; }
    // Runs the work from the event loop once no approach waits for a login at the doors and no
    // attempt runs: soon when that is so now, else when it becomes so. Work given while earlier
    // work waits runs after it.
    void whenIdle(std::function<void()> work);
    // Runs the work once the running attempt is under way, listening for its doors, which leaves
    // the main thread free until its pass ends; or once it has ended, or after kUnderWayBound
    // however it stands. Without a running attempt, or one already under way, the work runs now.
    // An attempt's first step follows a login at the doors at once: a screen built in between
    // would hold it back by as long as the building takes.
    void whenUnderWay(std::function<void()> work);
    // How long work waits for an attempt to get under way: its adapter may never say it is on.
    static constexpr std::chrono::milliseconds kUnderWayBound{1'000};

private:
    // The approach: from an inside report after the phone had been away longer than the hold time.
    struct Approach {
        bool spent = false;  // its attempt has started, or it can have none
    };

    // Starts the approach's attempt when the phone is inside and someone is signed in.
    void openForApproach();
    bool idle() const;
    // Runs the waiting work when the doors have become idle.
    void runWhenIdle();

    // Runs the work that waited for the attempt to get under way, from the event loop.
    void runUnderWayWork();

    void openDoorResult(const Dict& result) override;
    void disconnectDevice() override;
    void scanStarted() override;

    TimerSource& timers_;
    const Clock& clock_;
    AttemptFactory makeAttempt_;
    std::function<bool()> signedIn_;
    std::chrono::milliseconds holdTime_;
    DoorFeedback* feedback_;
    std::optional<Approach> approach_;
    bool inside_ = false;
    std::optional<Date> leftAt_;
    std::unique_ptr<OpenDoorController> attempt_;
    TimerHandle disposal_;
    std::vector<std::function<void()>> idleWork_;
    TimerHandle idleRun_;
    bool underWay_ = false;
    std::vector<std::function<void()>> underWayWork_;
    TimerHandle underWayRun_;
};

}  // namespace briarton
