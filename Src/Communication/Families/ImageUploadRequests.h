#pragma once

#include <optional>

#include "Communication/ServiceClient.h"

namespace briarton {

// The image upload and the shop-token grant, which leave the common form and envelope rules.
class ImageUploadRequests {
protected:
    explicit ImageUploadRequests(ServiceClient& client) : client_(client) {}

    ServiceClient& client_;
};

}  // namespace briarton
