/*
 * Follows the approach from region reports: inside_ and leftAt_ decide whether an inside report
 * continues the approach or starts a new one. openForApproach turns an unspent approach into one
 * attempt through opendoor. Two queues of work wait on the controller: idleWork_ until no attempt
 * runs and no approach waits for a login, and underWayWork_ until the attempt reports its scan or
 * its result. Both queues and the attempt's disposal run through zero-delay TimerHandles, so
 * nothing runs inside a report, and the handles cancel them when the controller is destroyed.
 */
#include "Door/openDoor/AutoOpenDoorController.h"

#include <utility>

#include <spdlog/spdlog.h>

#include "Foundation/DictionaryExtra.h"

namespace briarton {

AutoOpenDoorController::AutoOpenDoorController(TimerSource& timers, const Clock& clock, AttemptFactory makeAttempt,
                                               std::function<bool()> signedIn, std::chrono::milliseconds holdTime,
                                               DoorFeedback* feedback)
    : timers_(timers),
      clock_(clock),
      makeAttempt_(std::move(makeAttempt)),
      signedIn_(std::move(signedIn)),
      holdTime_(holdTime),
      feedback_(feedback) {}

AutoOpenDoorController::~AutoOpenDoorController() = default;

BeaconRegion AutoOpenDoorController::doorRegion(std::string identifier) {
    return {*parseBeaconUuid(kDoorBeaconUuid), std::nullopt, std::nullopt, std::move(identifier)};
}

void AutoOpenDoorController::didDetermineState(RegionState state, const BeaconRegion&) {
    spdlog::info("didDetermineState={}", static_cast<long>(state));
    if (state == RegionState::Outside) {
        // The leaving time is recorded only when the phone was inside, so repeated outside reports
        // keep the first one.
        if (inside_) {
            leftAt_ = clock_.now();
        }
        inside_ = false;
        runWhenIdle();
        return;
    }
    // Other states and repeated inside reports change nothing.
    if (state != RegionState::Inside || inside_) {
        return;
    }
    inside_ = true;
    // With a hold time of 30 s, leaving at 0 s and returning at 20 s keeps the old approach, spent
    // or not; returning at 40 s starts a fresh one.
    if (approach_ && leftAt_ && clock_.now() - *leftAt_ < holdTime_) {
        spdlog::info("door beacons: back within the hold time; the same approach");
    } else {
        approach_ = Approach{};
    }
    openForApproach();
}

void AutoOpenDoorController::openForApproach() {
    if (!approach_ || approach_->spent || !inside_) {
        return;
    }
    if (!signedIn_ || !signedIn_()) {
        spdlog::info("door beacons: nobody is signed in; the approach waits for a login");
        return;
    }
    // Spent before opendoor, so the approach is used up even when opendoor starts nothing because
    // an attempt still runs.
    approach_->spent = true;
    opendoor();
}

void AutoOpenDoorController::signedIn() {
    if (!approach_ || approach_->spent) {
        return;
    }
    openForApproach();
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
    // A factory that returns null leaves no attempt, so the doors stay idle and waiting work can
    // run.
    attempt_ = makeAttempt_ ? makeAttempt_() : nullptr;
    underWay_ = false;
    if (attempt_) {
        // Before the attempt's first Bluetooth report, which comes later.
        attempt_->setOpenDoorDelegate(this);
        attempt_->setIsAuto(true);
    }
    runWhenIdle();
}

void AutoOpenDoorController::signedOut() {
    // The pending disposal is cancelled because the attempt is destroyed here at once; work
    // waiting for it to get under way is released, since no attempt is left.
    disposal_.cancel();
    attempt_.reset();
    if (approach_) {
        approach_->spent = true;
    }
    runWhenIdle();
    runUnderWayWork();
}

bool AutoOpenDoorController::idle() const {
    const bool waitingForLogin = approach_ && !approach_->spent && inside_;
    return !attempt_ && !waitingForLogin;
}

void AutoOpenDoorController::whenIdle(std::function<void()> work) {
    idleWork_.push_back(std::move(work));
    runWhenIdle();
}

void AutoOpenDoorController::runWhenIdle() {
    if (idleWork_.empty() || !idle()) {
        return;
    }
    // From the event loop, never inside a report or a call of the shell.
    idleRun_ = TimerHandle(timers_, std::chrono::milliseconds{0}, [this] {
        if (!idle()) {
            return;  // an approach came meanwhile; its end runs the work
        }
        // The queue is emptied before the work runs, so work added while it runs is queued for a
        // later run.
        for (auto& work : std::exchange(idleWork_, {})) {
            work();
        }
    });
}

void AutoOpenDoorController::whenUnderWay(std::function<void()> work) {
    if (!attempt_ || underWay_) {
        work();
        return;
    }
    underWayWork_.push_back(std::move(work));
    // Only the first waiting work arms the bound timer; later work shares it.
    if (underWayWork_.size() == 1) {
        underWayRun_ = TimerHandle(timers_, kUnderWayBound, [this] {
            spdlog::info("door beacons: the automatic opening is not under way yet; the waiting work runs");
            runUnderWayWork();
        });
    }
}

void AutoOpenDoorController::runUnderWayWork() {
    if (underWayWork_.empty()) {
        return;
    }
    // Never inside a report of the attempt, which the work may outlast.
    underWayRun_ = TimerHandle(timers_, std::chrono::milliseconds{0}, [this] {
        for (auto& work : std::exchange(underWayWork_, {})) {
            work();
        }
    });
}

void AutoOpenDoorController::scanStarted() {
    if (!underWay_) {
        underWay_ = true;
        runUnderWayWork();
    }
}

void AutoOpenDoorController::openDoorResult(const Dict& result) {
    spdlog::info("Delegate扫描结果 {}", result.dump());
    // The attempt has shown an expired key itself.
    const auto code = textForKey(result, "code");
    const auto value = textForKey(result, "value").value_or("");
    // The alert shows only for a result other than code 0 and not for the expired-key value.
    if (feedback_ && code != "0" && value != OpenDoorController::kKeyExpired) {
        feedback_->showAlert("", value, "确定");
    }
    // Not from inside the attempt's own call.
    underWay_ = true;
    runUnderWayWork();
    // Once the attempt is destroyed the doors may be idle, so waiting idle work is tried.
    disposal_ = TimerHandle(timers_, std::chrono::milliseconds{0}, [this] {
        attempt_.reset();
        runWhenIdle();
    });
}

// Only logs; the disconnection changes no state here.
void AutoOpenDoorController::disconnectDevice() { spdlog::info("Delegate断开连接"); }

}  // namespace briarton
