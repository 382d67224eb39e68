#pragma once

#include "Foundation/NotificationQueue.h"

namespace briarton {

// The one queue through which every result reaches the screens, when the main loop is idle.
class CustomNotificationQueue : public NotificationQueue {
public:
    using NotificationQueue::NotificationQueue;
};

}  // namespace briarton
