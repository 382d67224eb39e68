#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Foundation/Dict.h"

namespace briarton {

// The argument of a request: a request dictionary, or nothing for requests without arguments.
using RequestArgument = std::optional<Dict>;

// One unit of work on the shared queue: a processor (the target), one of its request methods (the
// selector) and the argument. The operation keeps the target alive until it has run.
class BusinessOperation {
public:
    template <class Target>
    using Selector = void (Target::*)(const RequestArgument&);

    template <class Target>
    BusinessOperation(std::shared_ptr<Target> target, Selector<Target> selector, RequestArgument object)
        : target_(target),
          object_(std::move(object)),
          invoke_([target = std::move(target), selector](const RequestArgument& argument) {
              ((*target).*selector)(argument);
          }) {}

    // Runs on a worker thread: brings this thread's store context up to date, then calls the target.
    void main();

private:
    std::shared_ptr<void> target_;
    RequestArgument object_;
    std::function<void(const RequestArgument&)> invoke_;
};

}  // namespace briarton
