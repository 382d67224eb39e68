#pragma once

#include "Business/AbstractManager.h"

namespace briarton {

// The manager that runs the rental requests.
class HouseRentalManager : public AbstractManager {
public:
    explicit HouseRentalManager(BusinessContext& context);
};

}  // namespace briarton
