#include "Business/AbstractManager.h"

#include "Business/CustomNotificationQueue.h"
#include "Foundation/MainLoop.h"

namespace briarton {

AbstractManager::AbstractManager(BusinessContext& context) : context_(context) {}

void AbstractManager::postNotificationOnMainThreadName(const std::string& name, UserInfo userInfo) {
    MainLoop& loop = context_.mainLoop;
    NotificationCenter& center = context_.center;
    CustomNotificationQueue& queue = context_.notifyQueue;
    loop.post([&loop, &center, &queue, notification = Notification{name, std::move(userInfo)}]() mutable {
        // Always true here; the synchronous branch only serves callers off the main thread.
        if (loop.isMainThread()) {
            queue.enqueueWhenIdle(std::move(notification));
        } else {
            center.post(notification);
        }
    });
}

}  // namespace briarton
