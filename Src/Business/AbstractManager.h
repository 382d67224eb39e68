#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Business/BusinessContext.h"
#include "Business/BusinessOperation.h"
#include "Business/CustomOperationQueue.h"
#include "Foundation/NotificationCenter.h"

namespace briarton {

// The base of every manager: it puts requests on the shared operation queue and announces results
// to the screens on the main thread.
class AbstractManager {
public:
    explicit AbstractManager(BusinessContext& context);
    virtual ~AbstractManager() = default;
    AbstractManager(const AbstractManager&) = delete;
    AbstractManager& operator=(const AbstractManager&) = delete;

    CustomOperationQueue& operationQueue() { return context_.operationQueue; }

    // Hands the announcement to the main thread without waiting; there it is queued on the shared
    // notification queue and posted when the main loop is idle. Also when called on the main
    // thread, observers never run inside this call.
    void postNotificationOnMainThreadName(const std::string& name, UserInfo userInfo);

protected:
    // Queues processor->selector(object) as one operation.
    template <class Processor>
    void addOperation(std::shared_ptr<Processor> processor, BusinessOperation::Selector<Processor> selector,
                      RequestArgument object = std::nullopt) {
        auto operation = std::make_shared<BusinessOperation>(std::move(processor), selector, std::move(object));
        context_.operationQueue.addOperation([operation] { operation->main(); });
    }

    // Subscribes a result handler for the whole life of the manager.
    template <class Manager>
    void observe(const std::string& name, void (Manager::*handler)(const Notification&)) {
        auto* self = static_cast<Manager*>(this);
        observations_.push_back(
            context_.center.addObserver(name, [self, handler](const Notification& n) { (self->*handler)(n); }));
    }

    BusinessContext& context() { return context_; }

private:
    BusinessContext& context_;
    std::vector<Observation> observations_;
};

}  // namespace briarton
