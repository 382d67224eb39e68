/*
 * Runs tasks from any thread on the main thread by posting custom Qt events to this object, which
 * Qt delivers on the thread it lives on. post and postWhenIdle add to their own queue under mutex_
 * and post an event only when none is pending yet. event sends each event type to the runner that
 * takes the whole queue. The idle runner posts its check again while deferred tasks wait, and does
 * nothing while tracking is on.
 */
#include "Platform/Qt/QtMainLoop.h"

#include <cassert>

#include <QCoreApplication>
#include <QEvent>

namespace briarton {

namespace {

// registerEventType hands out a type number no other registered or built-in event uses, so these
// two never clash.
const QEvent::Type kDeferredEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kIdleEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

QtMainLoop::QtMainLoop(QObject* parent) : QObject(parent), mainThread_(std::this_thread::get_id()) {
    // Posted events then reach this object on the application's thread, the one recorded in
    // mainThread_.
    assert(QCoreApplication::instance() && QCoreApplication::instance()->thread() == thread());
}

QtMainLoop::~QtMainLoop() = default;

void QtMainLoop::post(Task task) {
    bool schedule = false;
    {
        std::lock_guard lock(mutex_);
        deferred_.push_back(std::move(task));
        // Only the first post after a batch was taken posts an event. For example, three workers
        // posting before the main thread wakes make one event that runs three tasks in order.
        schedule = !deferredScheduled_;
        deferredScheduled_ = true;
    }
    if (schedule) {
        QCoreApplication::postEvent(this, new QEvent(kDeferredEvent), Qt::NormalEventPriority);
    }
}

void QtMainLoop::postWhenIdle(Task task) {
    bool schedule = false;
    {
        std::lock_guard lock(mutex_);
        idle_.push_back(std::move(task));
        schedule = claimIdleCheck();
    }
    if (schedule) {
        postIdleCheck();
    }
}

bool QtMainLoop::isMainThread() const { return std::this_thread::get_id() == mainThread_; }

void QtMainLoop::setTracking(bool tracking) {
    assert(isMainThread());
    bool schedule = false;
    {
        std::lock_guard lock(mutex_);
        tracking_ = tracking;
        // runIdle returns early while tracking is on and posts nothing, so turning tracking off
        // must post the check itself when idle tasks wait.
        schedule = !tracking_ && !idle_.empty() && claimIdleCheck();
    }
    if (schedule) {
        postIdleCheck();
    }
}

bool QtMainLoop::event(QEvent* event) {
    if (event->type() == kDeferredEvent) {
        runDeferred();
        return true;
    }
    if (event->type() == kIdleEvent) {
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
        // The flag is cleared under the same lock as the swap, so a post made during this batch
        // posts a new event.
        deferredScheduled_ = false;
    }
    for (auto& task : batch) {
        // The lock is released before the tasks run, so a task may post again without deadlock.
        task();
    }
}

bool QtMainLoop::claimIdleCheck() {
    if (idleScheduled_ || tracking_) {
        return false;
    }
    idleScheduled_ = true;
    return true;
}

void QtMainLoop::postIdleCheck() {
    QCoreApplication::postEvent(this, new QEvent(kIdleEvent), Qt::LowEventPriority);
}

void QtMainLoop::runIdle() {
    // Idle tasks added by these wait for the next idle point.
    std::deque<Task> batch;
    bool checkAgain = false;
    {
        std::lock_guard lock(mutex_);
        // The flag is cleared before any return, so a later postWhenIdle or setTracking(false) can
        // post the next check.
        idleScheduled_ = false;
        if (tracking_) {
            return;  // setTracking(false) schedules the next check
        }
        if (!deferred_.empty()) {
            // Deferred tasks come first: the check is posted again at low priority to come after
            // them, and the idle tasks stay queued.
            checkAgain = claimIdleCheck();
        } else {
            batch.swap(idle_);
        }
    }
    if (checkAgain) {
        postIdleCheck();
    }
    for (auto& task : batch) {
        task();
    }
}

}  // namespace briarton
