#include "Platform/Qt/QtMainLoop.h"

#include <cassert>

#include <QCoreApplication>
#include <QEvent>

namespace briarton {

namespace {

const QEvent::Type kDeferredEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kIdleEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

QtMainLoop::QtMainLoop(QObject* parent) : QObject(parent), mainThread_(std::this_thread::get_id()) {
    assert(QCoreApplication::instance() && QCoreApplication::instance()->thread() == thread());
}

QtMainLoop::~QtMainLoop() = default;

void QtMainLoop::post(Task task) {
    bool schedule = false;
    {
        std::lock_guard lock(mutex_);
        deferred_.push_back(std::move(task));
        schedule = !deferredScheduled_;
        deferredScheduled_ = true;
    }
    if (schedule) {
        QCoreApplication::postEvent(this, new QEvent(kDeferredEvent), Qt::NormalEventPriority);
    }
}

void QtMainLoop::postWhenIdle(Task task) {
    assert(isMainThread());
    idle_.push_back(std::move(task));
    scheduleIdleCheck();
}

bool QtMainLoop::isMainThread() const { return std::this_thread::get_id() == mainThread_; }

void QtMainLoop::setTracking(bool tracking) {
    assert(isMainThread());
    tracking_ = tracking;
    if (!tracking_ && !idle_.empty()) {
        scheduleIdleCheck();
    }
}

bool QtMainLoop::event(QEvent* event) {
    if (event->type() == kDeferredEvent) {
        runDeferred();
        return true;
    }
    if (event->type() == kIdleEvent) {
        idleScheduled_ = false;
        runIdle();
        return true;
    }
    return QObject::event(event);
}

void QtMainLoop::runDeferred() {
    // Tasks posted while this batch runs form the next batch, behind the events posted meanwhile.
    std::deque<Task> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(deferred_);
        deferredScheduled_ = false;
    }
    for (auto& task : batch) {
        task();
    }
}

void QtMainLoop::scheduleIdleCheck() {
    if (idleScheduled_ || tracking_) {
        return;
    }
    idleScheduled_ = true;
    QCoreApplication::postEvent(this, new QEvent(kIdleEvent), Qt::LowEventPriority);
}

void QtMainLoop::runIdle() {
    if (tracking_) {
        return;  // setTracking(false) schedules the next check
    }
    bool deferredWaiting = false;
    {
        std::lock_guard lock(mutex_);
        deferredWaiting = !deferred_.empty();
    }
    if (deferredWaiting) {
        scheduleIdleCheck();
        return;
    }
    // Idle tasks added by these wait for the next idle point.
    std::deque<Task> batch;
    batch.swap(idle_);
    for (auto& task : batch) {
        task();
    }
}

}  // namespace briarton
