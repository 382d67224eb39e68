#pragma once

#include "Business/AbstractManager.h"

namespace briarton {

// The manager that runs the community-news requests.
class CommunityNewsManager : public AbstractManager {
public:
    explicit CommunityNewsManager(BusinessContext& context);
};

}  // namespace briarton
