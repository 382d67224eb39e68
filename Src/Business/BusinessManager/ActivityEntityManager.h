#pragma once

#include "Business/AbstractManager.h"

namespace briarton {

// The manager that runs the activity requests and keeps the stored activities.
class ActivityEntityManager : public AbstractManager {
public:
    explicit ActivityEntityManager(BusinessContext& context);
};

}  // namespace briarton
