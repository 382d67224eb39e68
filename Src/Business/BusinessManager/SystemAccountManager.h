#pragma once

#include "Business/AbstractManager.h"

namespace briarton {

// The manager that holds the logged-in account and runs the account requests.
class SystemAccountManager : public AbstractManager {
public:
    explicit SystemAccountManager(BusinessContext& context);
};

}  // namespace briarton
