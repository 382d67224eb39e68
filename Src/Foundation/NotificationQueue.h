#pragma once

#include <deque>
#include <memory>
#include <mutex>

#include "Foundation/MainLoop.h"
#include "Foundation/NotificationCenter.h"

namespace briarton {

// Posts notifications through a center when the main loop is idle, in the order enqueued.
//
// Coalescing: a notification without user info (nil or empty) removes the earlier waiting ones of
// the same name that have no user info either, and is appended. A notification that carries user
// info is never merged or removed, so no real reply can be dropped by an empty one.
class NotificationQueue {
public:
    NotificationQueue(MainLoop& loop, const NotificationCenter& center);
    ~NotificationQueue();
    NotificationQueue(const NotificationQueue&) = delete;
    NotificationQueue& operator=(const NotificationQueue&) = delete;

    // Callable from any thread; the notification is posted on the main thread, never inside this
    // call. Notifications keep the order of the calls that enqueued them.
    void enqueueWhenIdle(Notification notification);

private:
    struct State;
    static void flush(const std::shared_ptr<State>& state);

    MainLoop& loop_;
    std::shared_ptr<State> state_;
};

}  // namespace briarton
