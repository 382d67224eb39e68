#pragma once

#include <string>

namespace briarton {

// What a door attempt shows or makes felt, beyond its result.
class DoorFeedback {
public:
    virtual ~DoorFeedback() = default;
    virtual void vibrate() = 0;
    virtual void showAlert(const std::string& title, const std::string& message, const std::string& button) = 0;
};

}  // namespace briarton
