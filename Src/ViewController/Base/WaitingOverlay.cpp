#include "ViewController/Base/WaitingOverlay.h"

#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/ProgressOverlay.h"

namespace briarton {

void WaitingOverlay::show(uikit::ViewController* screen) {
    hide();
    if (uikit::NavigationController* navigation = screen->navigationController()) {
        host_ = navigation;
    } else {
        host_ = screen;
    }
    uikit::ProgressOverlay::showOn(host_);
}

void WaitingOverlay::hide() {
    if (host_) {
        uikit::ProgressOverlay::hideFrom(host_);
    }
    host_.clear();
}

}  // namespace briarton
