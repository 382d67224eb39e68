/*
 * Places each tracked child again by its frame function whenever the width differs from the one
 * last placed, then calls the width listeners; a height-only resize changes nothing.
 */
#include "Platform/Qt/UIKit/WidthFollowingView.h"

#include <QResizeEvent>

namespace briarton::uikit {

WidthFollowingView::WidthFollowingView(int width, QWidget* parent) : QWidget(parent), placedWidth_(width) {
    resize(width, 0);
}

void WidthFollowingView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (width() == placedWidth_) {
        return;
    }
    placedWidth_ = width();
    for (const auto& [child, frame] : placed_) {
        // Children deleted since being placed are skipped.
        if (child) {
            child->setGeometry(frame(placedWidth_));
        }
    }
    for (const auto& changed : changed_) {
        changed(placedWidth_);
    }
}

}  // namespace briarton::uikit
