#include "Platform/Qt/WindowDoorFeedback.h"

#include <QApplication>

#include "Platform/Qt/UIKit/AlertView.h"

namespace briarton {

void WindowDoorFeedback::vibrate() { QApplication::beep(); }

void WindowDoorFeedback::showAlert(const std::string& title, const std::string& message, const std::string& button) {
    auto* alert = new uikit::AlertView(QString::fromStdString(title), QString::fromStdString(message), nullptr,
                                       QString::fromStdString(button));
    if (window_) {
        alert->showIn(window_);
    } else {
        alert->show();
    }
}

}  // namespace briarton
