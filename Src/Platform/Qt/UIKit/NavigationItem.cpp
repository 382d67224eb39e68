/*
 * Holds what a screen shows in the bar: every setter stores its value and emits changed, so a
 * listener can rebuild the bar from the getters. The three views are deleted with the item, or
 * when another view replaces them.
 */
#include "Platform/Qt/UIKit/NavigationItem.h"

namespace briarton::uikit {

NavigationItem::NavigationItem(QObject* parent) : QObject(parent) {}

NavigationItem::~NavigationItem() {
    delete titleView_.data();
    delete leftView_.data();
    delete rightView_.data();
}

void NavigationItem::setTitle(const QString& title) {
    title_ = title;
    emit changed();
}

void NavigationItem::setTitleView(QWidget* view) { replace(titleView_, view); }

void NavigationItem::setLeftView(QWidget* view) { replace(leftView_, view); }

void NavigationItem::setRightView(QWidget* view) { replace(rightView_, view); }

// Passing the current view again does nothing and emits nothing. The old view is hidden at once
// but deleted only on return to the event loop, and nullptr clears the slot.
void NavigationItem::replace(QPointer<QWidget>& slot, QWidget* view) {
    if (slot == view) {
        return;
    }
    if (slot) {
        slot->hide();
        slot->deleteLater();
    }
    slot = view;
    emit changed();
}

}  // namespace briarton::uikit
