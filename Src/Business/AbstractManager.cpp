#include "Business/AbstractManager.h"

#include "Business/CustomNotificationQueue.h"
#include "Foundation/RequestIdentity.h"

namespace briarton {

AbstractManager::AbstractManager(BusinessContext& context) : context_(context) {}

void AbstractManager::postNotificationOnMainThreadName(const std::string& name, UserInfo userInfo) {
    // Straight onto the queue from any thread: one hand-over to the main thread, not a deferred
    // task that queues it there and then waits for the idle point.
    context_.notifyQueue.enqueueWhenIdle(Notification{name, std::move(userInfo), RequestIdentity::current()});
}

}  // namespace briarton
