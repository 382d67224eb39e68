#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Foundation/Date.h"

namespace briarton {

// A door the account may open, as its door list holds it.
struct PermittedDoor {
    std::string deviceId;  // the device number as the server gives it, eight hexadecimal digits
    std::string accessName;
};

// What a door attempt reads of the account: its door list and the end of its door-key term.
class DoorAccessSource {
public:
    virtual ~DoorAccessSource() = default;
    // The door list of the last logged-in account, in list order.
    virtual std::vector<PermittedDoor> OpenDoorEntitys() const = 0;
    // The last day of the door-key term of the last logged-in account; nothing when there is no
    // account or it has no term.
    virtual std::optional<Date> canAccessTime() const = 0;
};

}  // namespace briarton
