#include "Platform/Qt/QtTimerSource.h"

#include <QTimer>

namespace briarton {

QtTimerSource::QtTimerSource(QObject* parent) : QObject(parent) {}

QtTimerSource::~QtTimerSource() = default;

TimerId QtTimerSource::schedule(std::chrono::milliseconds delay, std::function<void()> fire) {
    const TimerId id = nextId_++;
    if (delay <= std::chrono::milliseconds{0}) {
        // A queued call rather than a timer: it runs ahead of the events posted after it, such as
        // the layout and painting of a screen built meanwhile, which a zero timer waits behind.
        timers_.emplace(id, nullptr);
        QMetaObject::invokeMethod(
            this,
            [this, id, fire = std::move(fire)] {
                if (timers_.erase(id) > 0) {
                    fire();
                }
            },
            Qt::QueuedConnection);
        return id;
    }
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
    timer->start(delay);
    return id;
}

void QtTimerSource::cancel(TimerId id) {
    if (const auto it = timers_.find(id); it != timers_.end()) {
        if (QTimer* timer = it->second) {
            timer->stop();
            timer->deleteLater();
        }
        timers_.erase(it);
    }
}

}  // namespace briarton
