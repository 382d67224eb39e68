#pragma once

#include <optional>

#include "Communication/ServiceClient.h"

namespace briarton {

// The repair-report and complaint requests.
class ReportRequests {
protected:
    explicit ReportRequests(ServiceClient& client) : client_(client) {}

    ServiceClient& client_;
};

}  // namespace briarton
