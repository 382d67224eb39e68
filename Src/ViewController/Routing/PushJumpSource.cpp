/*
 * Keeps the one process-wide PushJumpSource in a function-local static, replaced whole by
 * setPushJumpSource and read by reference through pushJumpSource.
 */
#include "ViewController/Routing/PushJumpSource.h"

namespace briarton {

namespace {
PushJumpSource& currentPushJumpSource() {
    static PushJumpSource source;
    return source;
}
}  // namespace

void setPushJumpSource(PushJumpSource source) { currentPushJumpSource() = std::move(source); }

const PushJumpSource& pushJumpSource() { return currentPushJumpSource(); }

}  // namespace briarton
