/*
 * Remembers the widget outside a panel that held the focus and restores it when the panel goes;
 * before_ is a QPointer, so a deleted widget reads as null and giveBack then clears the focus
 * instead.
 */
#include "Platform/Qt/UIKit/FocusReturn.h"

#include <QApplication>

namespace briarton::uikit {

namespace {

bool isWithin(const QWidget* widget, const QWidget* panel) {
    return widget && (widget == panel || panel->isAncestorOf(widget));
}

}  // namespace

void FocusReturn::remember(const QWidget* panel) {
    QWidget* focus = QApplication::focusWidget();
    if (!isWithin(focus, panel)) {
        before_ = focus;
    }
}

void FocusReturn::giveBack(const QWidget* panel) {
    QWidget* focus = QApplication::focusWidget();
    if (!isWithin(focus, panel)) {
        return;
    }
    if (before_ && !isWithin(before_, panel) && before_->isVisible() && before_->isEnabled()) {
        before_->setFocus(Qt::OtherFocusReason);
    } else {
        focus->clearFocus();
    }
    before_ = nullptr;
}

void FocusReturn::handOver(const QWidget* panel, const FocusReturn& panels) {
    // Only when this one remembered a widget inside the closing panel does it take over what that
    // panel had remembered.
    if (isWithin(before_, panel)) {
        before_ = panels.before_;
    }
}

}  // namespace briarton::uikit
