#pragma once

#include "Business/AbstractManager.h"

namespace briarton {

// The manager that runs the bill requests.
class BillManager : public AbstractManager {
public:
    explicit BillManager(BusinessContext& context);
};

}  // namespace briarton
