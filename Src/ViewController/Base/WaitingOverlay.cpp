/*
 * Holds at most one hold on a host's shared ProgressOverlay through a QPointer. show() picks the
 * host and takes a hold unless it already holds that host's overlay; hide() gives the hold back.
 */
#include "ViewController/Base/WaitingOverlay.h"

#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/ProgressOverlay.h"

namespace briarton {

void WaitingOverlay::show(uikit::ViewController* screen) {
    uikit::NavigationController* navigation = screen->navigationController();
    QWidget* host = navigation ? static_cast<QWidget*>(navigation) : static_cast<QWidget*>(screen);
    // If this wait already holds the host's overlay, the overlay is only raised; no second hold is
    // taken.
    if (overlay_ && uikit::ProgressOverlay::of(host) == overlay_) {
        overlay_->raise();
        return;
    }
    hide();
    overlay_ = uikit::ProgressOverlay::hold(host);
}

void WaitingOverlay::hide() {
    if (overlay_) {
        overlay_->release();
    }
    overlay_.clear();
}

}  // namespace briarton
