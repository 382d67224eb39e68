#pragma once

#include "Business/AbstractManager.h"

namespace briarton {

// The manager that runs the repair-report requests and keeps the stored reports.
class ReportEntityManager : public AbstractManager {
public:
    explicit ReportEntityManager(BusinessContext& context);
};

}  // namespace briarton
