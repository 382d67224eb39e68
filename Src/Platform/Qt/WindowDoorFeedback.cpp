#include "Platform/Qt/WindowDoorFeedback.h"

#include <memory>

#include <QApplication>

#include <spdlog/spdlog.h>

#include "Platform/Qt/UIKit/AlertView.h"

namespace briarton {

namespace {

// Shows the alert in the window once no door overlay shows there; waiting, it goes with the window.
// A tapped attempt that has answered answers for the door: a failure told after that answer would
// read as a second, stale answer to the tap, so it is dropped. An overlay gone unanswered (its
// screen torn down) leaves the failure to be told.
void showWhenNoDoorOverlay(uikit::AlertView* alert, QWidget* window) {
    for (QWidget* overlay : window->findChildren<QWidget*>(QString::fromLatin1(WindowDoorFeedback::kDoorOverlayName))) {
        if (overlay->isVisible()) {
            alert->setParent(window);
            // Queued: a widget says it is destroyed while it still looks whole. Its answer is read
            // now, while it is whole.
            auto answered = std::make_shared<bool>(false);
            QObject::connect(overlay, &QObject::destroyed, alert, [overlay, answered] {
                *answered = overlay->property(WindowDoorFeedback::kAnsweredProperty).toBool();
            });
            QObject::connect(
                overlay, &QObject::destroyed, alert,
                [alert, answered, window = QPointer<QWidget>(window)] {
                    if (*answered) {
                        spdlog::info("automatic door opening: \"{}\" dropped, a tapped attempt has answered",
                                     alert->message().toStdString());
                        alert->deleteLater();
                    } else if (window) {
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
