/*
 * Null when the focused widget is not a button, lies outside the area, or the area is null.
 */
#include "Platform/Qt/UIKit/FocusedButton.h"

#include <QAbstractButton>
#include <QApplication>

namespace briarton::uikit {

QAbstractButton* focusedButtonIn(const QWidget* area) {
    auto* focused = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
    return focused && area && area->isAncestorOf(focused) ? focused : nullptr;
}

}  // namespace briarton::uikit
