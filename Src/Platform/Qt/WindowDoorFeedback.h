#pragma once

#include <QPointer>
#include <QWidget>

#include "Door/openDoor/DoorFeedback.h"

namespace briarton {

// What the automatic door openings show and make felt: their alerts over the app's window, and for
// the vibration, which a desktop does not have, a short sound. An alert waits while a tapped
// attempt's overlay shows in the window, which it would read as the answer to. Every alert of theirs
// tells of a failure (a success is told by the vibration, which never waits): one that waited is
// dropped once the tap has answered for the door, and shown when the overlay went unanswered.
class WindowDoorFeedback final : public DoorFeedback {
public:
    // The object name of a tapped attempt's overlay in the window.
    static constexpr const char* kDoorOverlayName = "openDoorBg";
    // The overlay's property that is true once its attempt's answer shows.
    static constexpr const char* kAnsweredProperty = "doorAnswered";

    explicit WindowDoorFeedback(QWidget* window) : window_(window) {}

    void vibrate() override;
    void showAlert(const std::string& title, const std::string& message, const std::string& button) override;

private:
    QPointer<QWidget> window_;
};

}  // namespace briarton
