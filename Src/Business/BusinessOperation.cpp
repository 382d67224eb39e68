/*
 * Runs one queued request after merging the thread's pending store changes.
 */
#include "Business/BusinessOperation.h"

#include "DataAccess/BaseAccessor.h"

namespace briarton {

void BusinessOperation::main() {
    BaseAccessor::mergeChangesManagerObjectsOnCurrentThread();
    invoke_(object_);
}

}  // namespace briarton
