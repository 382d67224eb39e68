#pragma once

#include "Business/AbstractManager.h"

namespace briarton {

// The manager that runs the complaint requests and keeps the stored complaints.
class ComplainEntityManager : public AbstractManager {
public:
    explicit ComplainEntityManager(BusinessContext& context);
};

}  // namespace briarton
