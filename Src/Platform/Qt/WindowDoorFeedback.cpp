#include "Platform/Qt/WindowDoorFeedback.h"

#include <QApplication>

#include "Platform/Qt/UIKit/AlertView.h"

namespace briarton {

namespace {

// Shows the alert in the window once no door overlay shows there; waiting, it goes with the window.
void showWhenNoDoorOverlay(uikit::AlertView* alert, QWidget* window) {
    for (QWidget* overlay : window->findChildren<QWidget*>(QString::fromLatin1(WindowDoorFeedback::kDoorOverlayName))) {
        if (overlay->isVisible()) {
            alert->setParent(window);
            // Queued: a widget says it is destroyed while it still looks whole.
            QObject::connect(
                overlay, &QObject::destroyed, alert,
                [alert, window = QPointer<QWidget>(window)] {
                    if (window) {
                        showWhenNoDoorOverlay(alert, window);
                    }
                },
                Qt::QueuedConnection);
            return;
        }
    }
    alert->showIn(window);
}

}  // namespace

void WindowDoorFeedback::vibrate() { QApplication::beep(); }

void WindowDoorFeedback::showAlert(const std::string& title, const std::string& message, const std::string& button) {
    auto* alert = new uikit::AlertView(QString::fromStdString(title), QString::fromStdString(message), nullptr,
                                       QString::fromStdString(button));
    if (window_) {
        showWhenNoDoorOverlay(alert, window_);
    } else {
        alert->show();
    }
}

}  // namespace briarton
