#pragma once

#include <memory>

#include "Business/BusinessContext.h"
#include "Business/CustomNotificationQueue.h"
#include "Business/CustomOperationQueue.h"
#include "Communication/HttpTransportMaker.h"
#include "Communication/ReloginGate.h"
#include "Communication/ServiceInterface.h"
#include "Communication/ServiceSettings.h"
#include "Communication/Session.h"
#include "DataAccess/DataBaseManager.h"

namespace briarton {

// Owns the two shared queues on a given main loop and notification center, the session and the
// server interface, and offers them as the context of the managers. Whoever owns the managers too
// calls shutdown() before destroying them, so that no worker runs a handler of a manager that is
// gone.
class BusinessRuntime {
public:
    BusinessRuntime(MainLoop& mainLoop, NotificationCenter& center, ServiceSettings settings = {},
                    std::unique_ptr<HttpTransport> transport = makeHttpTransport())
        : notifyQueue_(mainLoop, center),
          transport_(std::move(transport)),
          service_(*transport_, std::move(settings), session_, relogin_),
          context_{mainLoop, center, notifyQueue_, operationQueue_, service_, session_} {}

    ~BusinessRuntime() { shutdown(); }

    BusinessContext& context() { return context_; }
    // The store's hand-overs to the main thread are refused from here on: the main thread now
    // waits for the workers.
    void shutdown() {
        DataBaseManager::beginShutdown();
        operationQueue_.shutdown();
    }

private:
    CustomNotificationQueue notifyQueue_;
    Session session_;
    ReloginGate relogin_;
    std::unique_ptr<HttpTransport> transport_;
    ServiceInterface service_;
    // Last: its workers may still be using the parts above until shutdown() returns.
    CustomOperationQueue operationQueue_;
    BusinessContext context_;
};

}  // namespace briarton
