/*
 * Collects notifications in a shared State and delivers them from one idle task on the main loop.
 * enqueueWhenIdle appends and schedules a flush only when none is pending; flush takes the whole
 * batch and posts it to the center. A notification without user info removes earlier waiting ones
 * that have the same name and request and no user info, then goes to the back.
 */
#include "Foundation/NotificationQueue.h"

#include <algorithm>

namespace briarton {

struct NotificationQueue::State {
    const NotificationCenter* center;
    std::mutex mutex;
    std::deque<Notification> waiting;
    bool flushScheduled = false;
};

NotificationQueue::NotificationQueue(MainLoop& loop, const NotificationCenter& center)
    : loop_(loop), state_(std::make_shared<State>()) {
    state_->center = &center;
}

// Clearing center makes a flush that already holds the State deliver nothing.
NotificationQueue::~NotificationQueue() {
    std::lock_guard lock(state_->mutex);
    state_->waiting.clear();
    state_->center = nullptr;
}

void NotificationQueue::enqueueWhenIdle(Notification notification) {
    bool schedule = false;
    {
        std::lock_guard lock(state_->mutex);
        if (isEmptyUserInfo(notification.userInfo)) {
            std::erase_if(state_->waiting, [&](const Notification& waiting) {
                return waiting.name == notification.name && waiting.request == notification.request &&
                       isEmptyUserInfo(waiting.userInfo);
            });
        }
        state_->waiting.push_back(std::move(notification));
        schedule = !state_->flushScheduled;
        state_->flushScheduled = true;
    }
    if (schedule) {
        // The task holds only a weak pointer, so it does nothing once the queue is gone.
        loop_.postWhenIdle([weak = std::weak_ptr<State>(state_)] {
            if (auto state = weak.lock()) {
                flush(state);
            }
        });
    }
}

void NotificationQueue::flush(const std::shared_ptr<State>& state) {
    // Notifications enqueued while these are delivered wait for the next idle point.
    std::deque<Notification> batch;
    const NotificationCenter* center = nullptr;
    {
        std::lock_guard lock(state->mutex);
        batch.swap(state->waiting);
        // Clearing the flag before delivery lets an enqueue made during delivery schedule the next
        // flush.
        state->flushScheduled = false;
        center = state->center;
    }
    if (!center) {
        return;
    }
    for (const auto& notification : batch) {
        center->post(notification);
    }
}

}  // namespace briarton
