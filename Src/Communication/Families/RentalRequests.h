#pragma once

#include <optional>

#include "Communication/ServiceClient.h"

namespace briarton {

// The house-rental requests.
class RentalRequests {
protected:
    explicit RentalRequests(ServiceClient& client) : client_(client) {}

    ServiceClient& client_;
};

}  // namespace briarton
