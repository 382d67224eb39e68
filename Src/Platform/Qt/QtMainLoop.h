#pragma once

#include <deque>
#include <mutex>
#include <thread>

#include <QObject>

#include "Foundation/MainLoop.h"

namespace briarton {

// The core's main loop over Qt's event loop. Deferred tasks travel as one posted event per batch,
// so they keep their order whatever thread posts them. Idle tasks ride on a low-priority posted
// event, which Qt delivers only after every normal posted event; while deferred tasks are still
// waiting it posts itself again, and while the user drags a list it waits for setTracking(false).
// A worker posts an idle task straight to that event: one wake of the main thread, not a deferred
// task that must first run to post it.
//
// Create it on the main thread after the QApplication, and destroy it only once no other thread
// can post any more (the operation queue has stopped).
class QtMainLoop final : public QObject, public MainLoop {
    Q_OBJECT
public:
    explicit QtMainLoop(QObject* parent = nullptr);
    ~QtMainLoop() override;

    void post(Task task) override;
    void postWhenIdle(Task task) override;
    bool isMainThread() const override;
    void setTracking(bool tracking) override;

protected:
    bool event(QEvent* event) override;

private:
    void runDeferred();
    void runIdle();
    // With mutex_ held; returns whether the caller must post the idle event.
    bool claimIdleCheck();
    void postIdleCheck();

    const std::thread::id mainThread_;
    mutable std::mutex mutex_;
    std::deque<Task> deferred_;
    bool deferredScheduled_ = false;
    std::deque<Task> idle_;
    bool idleScheduled_ = false;
    bool tracking_ = false;
};

}  // namespace briarton
