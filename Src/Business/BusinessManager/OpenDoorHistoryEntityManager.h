#pragma once

#include "Business/AbstractManager.h"

namespace briarton {

// The manager that records door openings and uploads them.
class OpenDoorHistoryEntityManager : public AbstractManager {
public:
    explicit OpenDoorHistoryEntityManager(BusinessContext& context);
};

}  // namespace briarton
