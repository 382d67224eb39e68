/*
 * Writes each vibration and each alert's title and message to the log at info level; the alert's
 * button text is dropped.
 */
#include "Door/openDoor/LoggingDoorFeedback.h"

#include <spdlog/spdlog.h>

namespace briarton {

void LoggingDoorFeedback::vibrate() { spdlog::info("vibration"); }

void LoggingDoorFeedback::showAlert(const std::string& title, const std::string& message, const std::string&) {
    spdlog::info("alert: {} {}", title, message);
}

}  // namespace briarton
