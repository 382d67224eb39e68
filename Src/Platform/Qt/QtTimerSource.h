#pragma once

#include <unordered_map>

#include <QObject>

#include "Door/device/TimerSource.h"

class QTimer;

namespace briarton {

// One-shot timers on Qt's event loop, for the door attempts in the app; a zero delay runs from the
// event loop too, never inside the call that asks for it. Main thread only.
class QtTimerSource final : public QObject, public TimerSource {
    Q_OBJECT
public:
    explicit QtTimerSource(QObject* parent = nullptr);
    ~QtTimerSource() override;

    TimerId schedule(std::chrono::milliseconds delay, std::function<void()> fire) override;
    void cancel(TimerId id) override;

private:
    TimerId nextId_ = 1;
    std::unordered_map<TimerId, QTimer*> timers_;  // none for a zero delay's queued call
};

}  // namespace briarton
