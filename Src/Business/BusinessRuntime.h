#pragma once

#include "Business/BusinessContext.h"
#include "Business/CustomNotificationQueue.h"
#include "Business/CustomOperationQueue.h"

namespace briarton {

// Owns the two shared queues on a given main loop and notification center, and offers them as the
// context of the managers. Whoever owns the managers too calls shutdown() before destroying them,
// so that no worker runs a handler of a manager that is gone.
class BusinessRuntime {
public:
    BusinessRuntime(MainLoop& mainLoop, NotificationCenter& center)
        : notifyQueue_(mainLoop, center), context_{mainLoop, center, notifyQueue_, operationQueue_} {}

    BusinessContext& context() { return context_; }
    void shutdown() { operationQueue_.shutdown(); }

private:
    CustomNotificationQueue notifyQueue_;
    CustomOperationQueue operationQueue_;
    BusinessContext context_;
};

}  // namespace briarton
