/*
 * Shows one view inside a frame given at scale 1 and keeps two values, the scale and the content
 * offset, from which place() works out the view's geometry. setZoomScale changes the scale while
 * keeping the visible middle still; drags and the wheel change the offset; each then calls
 * place(), which clamps the offset or centres the view.
 */
#include "Platform/Qt/UIKit/ZoomingScrollView.h"

#include <algorithm>
#include <cmath>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

namespace briarton::uikit {

namespace {

// A press that moves at most 6 pixels (Manhattan distance) in total still counts as a tap.
constexpr int kZoomTapSlop = 6;
// Each wheel notch or key press multiplies or divides the scale by this: two notches in give
// 1.5625.
constexpr qreal kZoomStep = 1.25;

}  // namespace

ZoomingScrollView::ZoomingScrollView(QWidget* parent) : QWidget(parent) {
    // Click focus, so the + and - keys reach this view once it has been clicked.
    setFocusPolicy(Qt::ClickFocus);
}

void ZoomingScrollView::setZoomView(QWidget* view, const QRect& frame) {
    zoomView_ = view;
    view->setParent(this);
    baseFrame_ = frame;
    place();
    view->show();
}

void ZoomingScrollView::setZoomViewFrame(const QRect& frame) {
    baseFrame_ = frame;
    place();
}

void ZoomingScrollView::setZoomScales(qreal minimum, qreal maximum) {
    minimumScale_ = minimum;
    // The maximum is never below the minimum (minimum 1, maximum 0.5 gives 1 and 1); setting the
    // current scale again clamps it into the new range.
    maximumScale_ = std::max(minimum, maximum);
    setZoomScale(scale_);
}

void ZoomingScrollView::setZoomScale(qreal scale) {
    scale = std::clamp(scale, minimumScale_, maximumScale_);
    // An unchanged scale only places the view again and emits no didZoom.
    if (qFuzzyCompare(scale, scale_)) {
        place();
        return;
    }
    // Keep the point in the middle of the view where it is.
    const QSize before = zoomedSize();
    const QPointF middle(offset_.x() + width() / 2.0, offset_.y() + height() / 2.0);
    // Example: view and base frame 320 wide, scale 1 to 2, offset 0: middle 160, relative 0.5, new
    // width 640, new offset 0.5 × 640 − 160 = 160. An empty zoomed size takes the middle, 0.5.
    const QPointF relative(before.width() > 0 ? middle.x() / before.width() : 0.5,
                           before.height() > 0 ? middle.y() / before.height() : 0.5);
    scale_ = scale;
    const QSize after = zoomedSize();
    offset_ = QPoint(int(std::lround(relative.x() * after.width() - width() / 2.0)),
                     int(std::lround(relative.y() * after.height() - height() / 2.0)));
    place();
    emit didZoom();
}

QSize ZoomingScrollView::zoomedSize() const {
    return QSize(int(std::lround(baseFrame_.width() * scale_)), int(std::lround(baseFrame_.height() * scale_)));
}

bool ZoomingScrollView::canPan() const {
    const QSize size = zoomedSize();
    // Panning is possible only above the minimum scale and while the zoomed view overflows the
    // scroll view on one axis or both.
    return scale_ > minimumScale_ && (size.width() > width() || size.height() > height());
}

void ZoomingScrollView::place() {
    if (!zoomView_) {
        return;
    }
    // At scale 1 the base frame is used exactly and the offset reset, whatever the minimum scale
    // is.
    if (qFuzzyCompare(scale_, 1.0)) {
        offset_ = QPoint();
        zoomView_->setGeometry(baseFrame_);
        return;
    }
    const QSize size = zoomedSize();
    // Smaller than the view: centred in the free space; larger: scrolled within its edges.
    const auto axis = [](int length, int view, int& offset) {
        // Example: length 200 in a view of 320 sits at 60 with offset 0; length 640 with offset
        // 500 is clamped to 320 and sits at −320.
        if (length <= view) {
            offset = 0;
            return (view - length) / 2;
        }
        offset = std::clamp(offset, 0, length - view);
        return -offset;
    };
    const int x = axis(size.width(), width(), offset_.rx());
    const int y = axis(size.height(), height(), offset_.ry());
    zoomView_->setGeometry(x, y, size.width(), size.height());
}

void ZoomingScrollView::resizeEvent(QResizeEvent*) { place(); }

void ZoomingScrollView::mousePressEvent(QMouseEvent* event) {
    // Ignored presses pass on to the parent widget, which also leaves pressed_ unset, so moves and
    // releases are ignored too.
    if (event->button() != Qt::LeftButton || !canPan()) {
        event->ignore();
        return;
    }
    pressed_ = true;
    dragged_ = false;
    pressPosition_ = event->position().toPoint();
    pressOffset_ = offset_;
}

void ZoomingScrollView::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) {
        event->ignore();
        return;
    }
    const QPoint moved = event->position().toPoint() - pressPosition_;
    // Once past the slop a press stays a drag, even if the pointer comes back.
    dragged_ = dragged_ || moved.manhattanLength() > kZoomTapSlop;
    // Worked from the offset at the press and the total movement, not from step to step; place()
    // clamps the result.
    offset_ = pressOffset_ - moved;
    place();
}

void ZoomingScrollView::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_) {
        event->ignore();
        return;
    }
    pressed_ = false;
    if (!dragged_) {
        emit tapped();
    }
}

void ZoomingScrollView::wheelEvent(QWheelEvent* event) {
    // A standard wheel notch is 120; smaller deltas give 0 steps and do not zoom, but with Ctrl
    // held the event is still taken.
    const int steps = event->angleDelta().y() / 120;
    if (event->modifiers() & Qt::ControlModifier) {
        if (steps != 0) {
            setZoomScale(scale_ * std::pow(kZoomStep, steps));
        }
        return;
    }
    if (!canPan()) {
        event->ignore();
        return;
    }
    // Pans by half the wheel delta: one notch of 120 moves the content 60 pixels.
    offset_ -= QPoint(event->angleDelta().x(), event->angleDelta().y()) / 2;
    place();
}

void ZoomingScrollView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Plus || event->key() == Qt::Key_Equal) {
        setZoomScale(scale_ * kZoomStep);
    } else if (event->key() == Qt::Key_Minus) {
        setZoomScale(scale_ / kZoomStep);
    } else {
        // Any other key goes to the default handling.
        QWidget::keyPressEvent(event);
    }
}

}  // namespace briarton::uikit
