#pragma once

#include <QPointer>
#include <QWidget>

namespace briarton {

namespace uikit {
class ViewController;
}

// The one waiting overlay of a screen's work, over its navigation controller's whole view (bar
// included), or over the screen alone while it has none: it is taken down from where it went up,
// wherever the screen is by then, and goes with its owner, so a request still outstanding when the
// screen is closed never leaves the user behind it. Showing it again replaces the one still up.
class WaitingOverlay {
public:
    WaitingOverlay() = default;
    WaitingOverlay(const WaitingOverlay&) = delete;
    WaitingOverlay& operator=(const WaitingOverlay&) = delete;
    ~WaitingOverlay() { hide(); }
    void show(uikit::ViewController* screen);
    void hide();
    bool isShown() const { return !host_.isNull(); }

private:
    QPointer<QWidget> host_;
};

}  // namespace briarton
