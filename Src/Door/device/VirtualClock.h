#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>

#include "Door/device/Clock.h"
#include "Door/device/TimerSource.h"

namespace briarton {

// Virtual time for tests, benchmarks and the simulated door controllers: nothing moves until the
// owner advances it, and timers fire in order of their due time (then of scheduling) as it does.
// Its calendar reads moments in UTC, so a test sees the same local time on every machine.
class VirtualClock final : public Clock, public TimerSource {
public:
    explicit VirtualClock(Date start);

    Date now() const override { return now_; }
    LocalDateTime toLocal(Date moment) const override;

    TimerId schedule(std::chrono::milliseconds delay, std::function<void()> fire) override;
    void cancel(TimerId id) override;

    // Moves time forward by `by`, firing every timer that falls due on the way, also those that
    // the fired ones schedule.
    void advance(std::chrono::microseconds by);
    // Fires timers in order until the condition holds or `limit` of virtual time has passed.
    bool runUntil(const std::function<bool()>& condition, std::chrono::microseconds limit);
    std::size_t pendingTimers() const { return timers_.size(); }

private:
    bool fireNextUntil(Date limit);

    Date now_;
    TimerId nextId_ = 1;
    std::map<std::pair<Date, TimerId>, std::function<void()>> timers_;
    std::unordered_map<TimerId, Date> due_;
};

}  // namespace briarton
