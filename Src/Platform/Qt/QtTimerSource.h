#pragma once

#include <unordered_map>

#include <QObject>

#include "ViewController/Home/device/TimerSource.h"

class QTimer;

namespace briarton {

// One-shot timers on Qt's event loop, for the door attempts in the app. Main thread only.
class QtTimerSource final : public QObject, public TimerSource {
    Q_OBJECT
public:
    explicit QtTimerSource(QObject* parent = nullptr);
    ~QtTimerSource() override;

    TimerId schedule(std::chrono::milliseconds delay, std::function<void()> fire) override;
    void cancel(TimerId id) override;

private:
    TimerId nextId_ = 1;
    std::unordered_map<TimerId, QTimer*> timers_;
};

}  // namespace briarton
