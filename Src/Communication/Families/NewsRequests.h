#pragma once

#include <optional>

#include "Communication/ServiceClient.h"

namespace briarton {

// The notice, community-news and activity requests.
class NewsRequests {
protected:
    explicit NewsRequests(ServiceClient& client) : client_(client) {}

    ServiceClient& client_;
};

}  // namespace briarton
