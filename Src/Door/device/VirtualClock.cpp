/*
 * Keeps virtual time and a map of timers ordered by due time, then id, with due_ mapping each id
 * back to its key so cancel can find it. advance and runUntil fire timers one at a time through
 * fireNextUntil, which sets the time to each timer's due time before it runs.
 */
#include "Door/device/VirtualClock.h"

#include <ctime>

namespace briarton {

VirtualClock::VirtualClock(Date start) : now_(start) {}

LocalDateTime VirtualClock::toLocal(Date moment) const {
    const std::time_t seconds = std::chrono::floor<std::chrono::seconds>(moment).time_since_epoch().count();
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

TimerId VirtualClock::schedule(std::chrono::milliseconds delay, std::function<void()> fire) {
    const TimerId id = nextId_++;
    // A negative delay becomes zero, so a timer is never due before now; rising ids keep ties in
    // scheduling order.
    const Date due = now_ + std::max(delay, std::chrono::milliseconds{0});
    timers_.emplace(std::pair{due, id}, std::move(fire));
    due_.emplace(id, due);
    return id;
}

void VirtualClock::cancel(TimerId id) {
    if (const auto it = due_.find(id); it != due_.end()) {
        timers_.erase({it->second, id});
        due_.erase(it);
    }
}

bool VirtualClock::fireNextUntil(Date limit) {
    if (timers_.empty() || timers_.begin()->first.first > limit) {
        return false;
    }
    // The timer is removed before its call, so a callback that cancels it or schedules more finds
    // a consistent map.
    auto node = timers_.extract(timers_.begin());
    due_.erase(node.key().second);
    now_ = node.key().first;
    node.mapped()();
    return true;
}

void VirtualClock::advance(std::chrono::microseconds by) {
    const Date target = now_ + by;
    while (fireNextUntil(target)) {
    }
    now_ = target;
}

bool VirtualClock::runUntil(const std::function<bool()>& condition, std::chrono::microseconds limit) {
    const Date end = now_ + limit;
    while (!condition()) {
        if (!fireNextUntil(end)) {
            // When no timer is due before the limit, time jumps to the limit and the condition is
            // checked one last time.
            now_ = end;
            return condition();
        }
    }
    return true;
}

}  // namespace briarton
