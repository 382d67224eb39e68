#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>

namespace briarton {

using TimerId = std::uint64_t;

// One-shot timers on the main thread. Injected so that tests drive them on virtual time; the app's
// implementation sits on QTimer. Main thread only.
class TimerSource {
public:
    virtual ~TimerSource() = default;

    // Calls `fire` once, later, on the main thread; never inside this call, even for a zero delay.
    // Ids are never reused.
    virtual TimerId schedule(std::chrono::milliseconds delay, std::function<void()> fire) = 0;

    // Does nothing when the timer has already fired or was cancelled.
    virtual void cancel(TimerId id) = 0;
};

// Owns one scheduled timer and cancels it when destroyed or reassigned, so a callback never
// reaches an object that has gone.
class TimerHandle {
public:
    TimerHandle() = default;
    TimerHandle(TimerSource& source, std::chrono::milliseconds delay, std::function<void()> fire)
        : source_(&source), id_(source.schedule(delay, std::move(fire))) {}
    TimerHandle(TimerHandle&& other) noexcept
        : source_(std::exchange(other.source_, nullptr)), id_(other.id_) {}
    TimerHandle& operator=(TimerHandle&& other) noexcept {
        if (this != &other) {
            cancel();
            source_ = std::exchange(other.source_, nullptr);
            id_ = other.id_;
        }
        return *this;
    }
    TimerHandle(const TimerHandle&) = delete;
    TimerHandle& operator=(const TimerHandle&) = delete;
    ~TimerHandle() { cancel(); }

    void cancel() {
        if (source_) {
            std::exchange(source_, nullptr)->cancel(id_);
        }
    }

private:
    TimerSource* source_ = nullptr;
    TimerId id_ = 0;
};

}  // namespace briarton
