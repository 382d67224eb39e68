#pragma once

#include <vector>

#include "DataAccess/ManagedObjectID.h"

namespace briarton {

// What one save wrote: the identifiers of the records it inserted, updated and deleted. It stands
// in for the did-save notification's user info.
struct ChangeSet {
    std::vector<ManagedObjectID> inserted;
    std::vector<ManagedObjectID> updated;
    std::vector<ManagedObjectID> deleted;

    bool empty() const { return inserted.empty() && updated.empty() && deleted.empty(); }
};

}  // namespace briarton
