#pragma once

#include "Business/AbstractManager.h"

namespace briarton {

// The manager that keeps the stored application version in step with the installed one.
class VersionUpdateManager : public AbstractManager {
public:
    explicit VersionUpdateManager(BusinessContext& context);
};

}  // namespace briarton
