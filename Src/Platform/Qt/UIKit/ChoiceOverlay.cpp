/*
 * Carries the answer flow shared by alerts and action sheets. A click reaches buttonClicked, which
 * tells a living delegate, emits clickedButtonAtIndex and then dismisses. Dismissal hides the
 * overlay, tells the delegate and emits didDismissWithButtonIndex. It then deletes the overlay,
 * which takes this object with it as its child.
 */
#include "Platform/Qt/UIKit/ChoiceOverlay.h"

#include "Platform/Qt/UIKit/OverlayBackdrop.h"
#include "Platform/Qt/UIKit/Window.h"

namespace briarton::uikit {

QString ChoiceOverlay::buttonTitleAtIndex(int index) const {
    return index >= 0 && index < buttonTitles_.size() ? buttonTitles_.at(index) : QString();
}

void ChoiceOverlay::rememberDelegate(const void* delegate, QObject* delegateObject) {
    // A plain delegate counts as alive for as long as it was given. A QObject delegate counts as
    // alive only while its QPointer is not null.
    hasDelegate_ = delegate != nullptr;
    delegateObject_ = delegateObject;
    delegateIsObject_ = delegateObject != nullptr;
}

bool ChoiceOverlay::delegateAlive() const { return hasDelegate_ && (!delegateIsObject_ || delegateObject_); }

void ChoiceOverlay::attach(OverlayBackdrop* overlay, QWidget* host) {
    overlay_ = overlay;
    setParent(overlay);
    if (Window* window = host ? Window::windowOf(host) : nullptr) {
        window->addOverlay(overlay);
    } else {
        overlay->showCovering(host);
    }
}

void ChoiceOverlay::buttonClicked(int buttonIndex) {
    // The delegate or a slot may delete this object, so each later step checks self first.
    QPointer<ChoiceOverlay> self(this);
    if (delegateAlive()) {
        tellDelegateClicked(buttonIndex);
    }
    if (self) {
        emit clickedButtonAtIndex(buttonIndex);
    }
    if (self) {
        dismissWithClickedButtonIndex(buttonIndex);
    }
}

void ChoiceOverlay::dismissWithClickedButtonIndex(int buttonIndex) {
    // A second dismissal, from a repeated click or a direct call, returns here, so the delegate
    // and the signal are told once.
    if (dismissed_) {
        return;
    }
    dismissed_ = true;
    QPointer<QWidget> overlay = overlay_;
    overlay_ = nullptr;
    if (overlay) {
        overlay->hide();
    }
    QPointer<ChoiceOverlay> self(this);
    if (delegateAlive()) {
        tellDelegateDismissed(buttonIndex);
    }
    if (self) {
        emit didDismissWithButtonIndex(buttonIndex);
    }
    if (overlay) {
        overlay->deleteLater();  // takes this object with it
    } else if (self) {
        deleteLater();
    }
}

}  // namespace briarton::uikit
