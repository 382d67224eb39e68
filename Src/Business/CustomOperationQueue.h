#pragma once

#include "Foundation/OperationQueue.h"

namespace briarton {

// The one queue that runs every server request and its reply handler. Three operations at most run
// at once; the width cannot be changed after creation.
class CustomOperationQueue : public OperationQueue {
public:
    static constexpr std::size_t kWidth = 3;
    CustomOperationQueue() : OperationQueue(kWidth) {}
};

}  // namespace briarton
