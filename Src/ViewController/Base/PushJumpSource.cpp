/*
 * Keeps one process-wide push jump source, empty until set; setting replaces all of it.
 */
#include "ViewController/Base/PushJumpSource.h"

namespace briarton {

namespace {
PushJumpSource& current() {
    static PushJumpSource source;
    return source;
}
}  // namespace

void setPushJumpSource(PushJumpSource source) { current() = std::move(source); }

const PushJumpSource& pushJumpSource() { return current(); }

}  // namespace briarton
