#pragma once

#include "Business/AbstractManager.h"

namespace briarton {

// The manager that caches the server-side configuration and the data dictionaries.
class SystemConfigManager : public AbstractManager {
public:
    explicit SystemConfigManager(BusinessContext& context);
};

}  // namespace briarton
