#pragma once

#include <memory>
#include <utility>

#include "Business/BusinessOperation.h"
#include "Business/CustomOperationQueue.h"
#include "Communication/Session.h"
#include "DataAccess/RecordScope.h"

namespace briarton {

// The account and community that the operation running on this thread was queued for. A processor
// posts its raw result synchronously on the operation's thread, so the manager's handler that
// stores the reply runs inside the operation and files what it stores under this scope: a reply
// that crosses a login or a community switch still lands where it was asked for.
class OperationScope {
public:
    explicit OperationScope(const FixedRecordScope& scope);
    ~OperationScope();
    OperationScope(const OperationScope&) = delete;
    OperationScope& operator=(const OperationScope&) = delete;

    // The scope of the operation that runs on this thread; nullptr outside such an operation.
    static const FixedRecordScope* current();

    // The session's account and community as they are now.
    static FixedRecordScope of(const Session& session) {
        const auto values = session.snapshot();
        return FixedRecordScope(values->userID, values->communityID);
    }

    // Queues processor->selector(argument) to run inside the given scope.
    template <class Processor>
    static void addOperation(CustomOperationQueue& queue, FixedRecordScope scope, std::shared_ptr<Processor> processor,
                             BusinessOperation::Selector<Processor> selector, RequestArgument argument = std::nullopt) {
        auto operation = std::make_shared<BusinessOperation>(std::move(processor), selector, std::move(argument));
        queue.addOperation([operation, scope = std::move(scope)] {
            const OperationScope inScope(scope);
            operation->main();
        });
    }

private:
    const FixedRecordScope* previous_;
};

}  // namespace briarton
