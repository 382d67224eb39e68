#pragma once

#include <optional>

#include "Communication/ServiceClient.h"

namespace briarton {

// The requests of the server modules completeInfo and systemfeedback: phone number, personal information, house binding and review, accounts under a house, followed communities, feedback.
class HouseRequests {
protected:
    explicit HouseRequests(ServiceClient& client) : client_(client) {}

    ServiceClient& client_;
};

}  // namespace briarton
