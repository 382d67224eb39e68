#pragma once

#include "Business/AbstractManager.h"

namespace briarton {

// The manager that runs the notice requests and keeps the stored notices.
class NewsEntityManager : public AbstractManager {
public:
    explicit NewsEntityManager(BusinessContext& context);
};

}  // namespace briarton
