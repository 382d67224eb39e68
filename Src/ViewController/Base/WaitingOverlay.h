#pragma once

#include <QPointer>

namespace briarton {

namespace uikit {
class ProgressOverlay;
class ViewController;
}  // namespace uikit

// A screen's wait behind the waiting overlay, over its navigation controller's whole view (bar
// included), or over the screen alone while it has none. The overlay is the host's one, which the
// waits of other screens on that host may hold too: this wait holds it once however often it is
// shown, and gives its hold back where it took it, wherever the screen is by then. The overlay stays
// while any screen still waits, and goes with the last wait; a wait goes with its owner, so a
// request still outstanding when the screen is closed never leaves the user behind the overlay.
class WaitingOverlay {
public:
    WaitingOverlay() = default;
    WaitingOverlay(const WaitingOverlay&) = delete;
    WaitingOverlay& operator=(const WaitingOverlay&) = delete;
    ~WaitingOverlay() { hide(); }
    void show(uikit::ViewController* screen);
    void hide();
    bool isShown() const { return !overlay_.isNull(); }

private:
    QPointer<uikit::ProgressOverlay> overlay_;
};

}  // namespace briarton
