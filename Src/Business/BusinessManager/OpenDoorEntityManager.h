#pragma once

#include "Business/AbstractManager.h"

namespace briarton {

// The manager that keeps the doors the account may open.
class OpenDoorEntityManager : public AbstractManager {
public:
    explicit OpenDoorEntityManager(BusinessContext& context);
};

}  // namespace briarton
