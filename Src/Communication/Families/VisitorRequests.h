#pragma once

#include <optional>

#include "Communication/ServiceClient.h"

namespace briarton {

// The visitor-invitation, door-record and bill requests.
class VisitorRequests {
protected:
    explicit VisitorRequests(ServiceClient& client) : client_(client) {}

    ServiceClient& client_;
};

}  // namespace briarton
