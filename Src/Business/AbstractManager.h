#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Business/BusinessContext.h"
#include "Business/BusinessOperation.h"
#include "Business/CustomOperationQueue.h"
#include "Foundation/Announcement.h"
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

    // Hands the announcement to the main thread without waiting: it is queued on the shared
    // notification queue at once and posted on the main thread when its loop is idle. Also when
    // called on the main thread, observers never run inside this call. The announcement carries the
    // identity of the request this thread serves, so that it reaches the screen that asked.
    void postNotificationOnMainThreadName(const std::string& name, UserInfo userInfo);

    // Announces a result to the screens: posts it on the main thread, as above, under the
    // announcement's "_UI" name.
    void announce(const Announcement& announcement, UserInfo userInfo) {
        postNotificationOnMainThreadName(announcement.ui(), std::move(userInfo));
    }

protected:
    // Queues processor->selector(object) as one operation.
    template <class Processor>
    void addOperation(std::shared_ptr<Processor> processor, BusinessOperation::Selector<Processor> selector,
                      RequestArgument object = std::nullopt) {
        auto operation = std::make_shared<BusinessOperation>(std::move(processor), selector, std::move(object));
        context_.operationQueue.addOperation([operation] { operation->main(); });
    }

    // Subscribes a handler of the processor's raw results for the whole life of the manager.
    template <class Manager>
    void observe(const Announcement& announcement, void (Manager::*handler)(const Notification&)) {
        auto* self = static_cast<Manager*>(this);
        observations_.push_back(context_.center.addObserver(
            announcement.raw(), [self, handler](const Notification& n) { (self->*handler)(n); }));
    }

    // Announces every raw result of the announcement to the screens as it is.
    void passOn(const Announcement& announcement) {
        observations_.push_back(context_.center.addObserver(
            announcement.raw(), [this, &announcement](const Notification& n) { announce(announcement, n.userInfo); }));
    }

    BusinessContext& context() { return context_; }

private:
    BusinessContext& context_;
    std::vector<Observation> observations_;
};

}  // namespace briarton
