#include "Platform/Qt/QtTimerSource.h"

#include <QTimer>

namespace briarton {

QtTimerSource::QtTimerSource(QObject* parent) : QObject(parent) {}

QtTimerSource::~QtTimerSource() = default;

TimerId QtTimerSource::schedule(std::chrono::milliseconds delay, std::function<void()> fire) {
    const TimerId id = nextId_++;
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this, id, fire = std::move(fire)] {
        const auto it = timers_.find(id);
        if (it == timers_.end()) {
            return;
        }
        it->second->deleteLater();
        timers_.erase(it);
        fire();
    });
    timers_.emplace(id, timer);
    // A zero delay still fires from the event loop, never inside this call.
    timer->start(std::max(delay, std::chrono::milliseconds{0}));
    return id;
}

void QtTimerSource::cancel(TimerId id) {
    if (const auto it = timers_.find(id); it != timers_.end()) {
        it->second->stop();
        it->second->deleteLater();
        timers_.erase(it);
    }
}

}  // namespace briarton
