#pragma once

#include <functional>
#include <utility>

class QObject;

namespace briarton::uikit {

// One block registered on a control for an event mask; the control keeps a list of them per mask
// and runs each with itself as the sender.
class UIControlActionBlockWrapper {
public:
    using ActionBlock = std::function<void(QObject* sender)>;

    explicit UIControlActionBlockWrapper(ActionBlock block) : actionBlock_(std::move(block)) {}

    const ActionBlock& actionBlock() const { return actionBlock_; }
    // Runs the block with the sender; an empty block does nothing.
    void invokeBlock(QObject* sender) const {
        if (actionBlock_) {
            actionBlock_(sender);
        }
    }

private:
    ActionBlock actionBlock_;
};

}  // namespace briarton::uikit
