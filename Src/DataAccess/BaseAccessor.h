#pragma once

namespace briarton {

// Placeholder until the object store lands: the business layer calls this before each operation.
class BaseAccessor {
public:
    static void mergeChangesManagerObjectsOnCurrentThread() {}
};

}  // namespace briarton
