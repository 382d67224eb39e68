#pragma once

#include <string>

#include "Foundation/Dict.h"

namespace briarton {

// Every notification of the system has a nil sender, so a notification is its name and user info.
struct Notification {
    std::string name;
    UserInfo userInfo;
};

}  // namespace briarton
