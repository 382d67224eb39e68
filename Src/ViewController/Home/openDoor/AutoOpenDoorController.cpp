/*
 * Opens the door automatically when the phone enters the door beacons' region. Region reports set
 * inside_. An entry starts an opening unless it comes within holdTime_ of the last exit, and an
 * opening needs someone signed in and no attempt already running. The attempt reports to
 * openDoorResult, which frees it on a zero-delay timer; signedOut cancels that timer and frees the
 * attempt at once.
 */
#include "ViewController/Home/openDoor/AutoOpenDoorController.h"

#include <spdlog/spdlog.h>

namespace briarton {

AutoOpenDoorController::AutoOpenDoorController(TimerSource& timers, const Clock& clock, AttemptFactory makeAttempt,
                                               std::function<bool()> signedIn, std::chrono::milliseconds holdTime)
    : timers_(timers),
      clock_(clock),
      makeAttempt_(std::move(makeAttempt)),
      signedIn_(std::move(signedIn)),
      holdTime_(holdTime) {}

AutoOpenDoorController::~AutoOpenDoorController() = default;

BeaconRegion AutoOpenDoorController::doorRegion(std::string identifier) {
    // Major and minor are left empty, so any beacon with the door UUID belongs to the region.
    return {*parseBeaconUuid(kDoorBeaconUuid), std::nullopt, std::nullopt, std::move(identifier)};
}

void AutoOpenDoorController::didDetermineState(RegionState state, const BeaconRegion&) {
    spdlog::info("didDetermineState={}", static_cast<long>(state));
    if (state == RegionState::Outside) {
        // The exit time is recorded only on a change from inside, so repeated Outside reports do
        // not move it later.
        if (inside_) {
            leftAt_ = clock_.now();
        }
        inside_ = false;
        return;
    }
    // Any other state, and Inside while already inside, changes nothing.
    if (state != RegionState::Inside || inside_) {
        return;
    }
    inside_ = true;
    // With a 30 s hold time, leaving at 0 s and returning at 10 s opens nothing, while returning
    // at 40 s opens the door.
    if (leftAt_ && clock_.now() - *leftAt_ < holdTime_) {
        spdlog::info("door beacons: back within the hold time; no new opening");
        return;
    }
    opendoor();
}

void AutoOpenDoorController::opendoor() {
    if (attempt_) {
        spdlog::info("door beacons: an automatic opening is still running");
        return;
    }
    if (!signedIn_ || !signedIn_()) {
        spdlog::info("door beacons: nobody is signed in; no automatic opening");
        return;
    }
    // An empty factory, or one that returns null, leaves no attempt, so the next entry can try
    // again.
    attempt_ = makeAttempt_ ? makeAttempt_() : nullptr;
    if (attempt_) {
        // Before the attempt's first Bluetooth report, which comes later.
        attempt_->setOpenDoorDelegate(this);
        attempt_->setIsAuto(true);
    }
}

void AutoOpenDoorController::signedOut() {
    // Cancelling first keeps a pending release from firing after the attempt is gone.
    disposal_.cancel();
    attempt_.reset();
}

void AutoOpenDoorController::openDoorResult(const Dict& result) {
    spdlog::info("Delegate扫描结果 {}", result.dump());
    // Not from inside the attempt's own call.
    disposal_ = TimerHandle(timers_, std::chrono::milliseconds{0}, [this] { attempt_.reset(); });
}

void AutoOpenDoorController::disconnectDevice() { spdlog::info("Delegate断开连接"); }

}  // namespace briarton
