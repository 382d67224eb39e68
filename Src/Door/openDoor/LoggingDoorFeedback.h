#pragma once

#include "Door/openDoor/DoorFeedback.h"

namespace briarton {

// Feedback for machines that cannot vibrate or show an alert: both go to the log.
class LoggingDoorFeedback final : public DoorFeedback {
public:
    void vibrate() override;
    void showAlert(const std::string& title, const std::string& message, const std::string& button) override;
};

}  // namespace briarton
