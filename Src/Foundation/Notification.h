#pragma once

#include <cstdint>
#include <string>

#include "Foundation/Dict.h"

namespace briarton {

// Every notification of the system has a nil sender, so a notification is its name and user info,
// and, for a reply, the identity of the request it answers (RequestIdentity; 0 when none).
struct Notification {
    std::string name;
    UserInfo userInfo;
    std::uint64_t request = 0;
};

}  // namespace briarton
