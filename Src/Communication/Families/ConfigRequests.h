#pragma once

#include <optional>

#include "Communication/ServiceClient.h"

namespace briarton {

// The configuration, start page, yellow page, department and data-dictionary requests.
class ConfigRequests {
protected:
    explicit ConfigRequests(ServiceClient& client) : client_(client) {}

    ServiceClient& client_;
};

}  // namespace briarton
