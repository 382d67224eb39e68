#pragma once

#include <QPointer>
#include <QWidget>

#include "Platform/Qt/UIKit/NavigationController.h"
#include "Platform/Qt/UIKit/ProgressOverlay.h"
#include "Platform/Qt/UIKit/ViewController.h"

namespace briarton {

// The one waiting overlay of a form screen, over its navigation controller's whole view (bar
// included). It goes with the screen, so a request still outstanding when the screen is closed
// never leaves the user behind it.
class FormOverlay {
public:
    FormOverlay() = default;
    FormOverlay(const FormOverlay&) = delete;
    FormOverlay& operator=(const FormOverlay&) = delete;
    ~FormOverlay() { hide(); }

    void show(uikit::ViewController* screen) {
        hide();
        uikit::NavigationController* navigation = screen->navigationController();
        host_ = navigation ? static_cast<QWidget*>(navigation) : screen;
        uikit::ProgressOverlay::showOn(host_);
    }
    void hide() {
        if (host_) {
            uikit::ProgressOverlay::hideFrom(host_);
        }
        host_.clear();
    }
    bool isShown() const { return !host_.isNull(); }

private:
    QPointer<QWidget> host_;
};

}  // namespace briarton
