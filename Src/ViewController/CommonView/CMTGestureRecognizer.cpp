/*
 * Turns the watched widget's mouse events into one recognized signal. A left press starts a
 * single-shot timer, and the gesture fires only if the timer runs out before the pointer strays,
 * the button is released or the widget hides. A context-menu event fires it at once and is
 * consumed.
 */
#include "ViewController/CommonView/CMTGestureRecognizer.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

namespace briarton {

// Parented to the view, so the recogniser and its timer are destroyed with the widget.
CMTGestureRecognizer::CMTGestureRecognizer(QWidget* view) : QObject(view), view_(view), timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    timer_->setInterval(kMinimumPressDurationMs);
    connect(timer_, &QTimer::timeout, this, &CMTGestureRecognizer::recognize);
    view->installEventFilter(this);
    view->setContextMenuPolicy(Qt::DefaultContextMenu);
}

void CMTGestureRecognizer::recognize() { emit recognized(this); }

bool CMTGestureRecognizer::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view_) {
        return QObject::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // Kept in screen coordinates, so later moves are compared in the same frame.
            pressedAt_ = mouse->globalPosition().toPoint();
            timer_->start();
        }
        break;
    }
    case QEvent::MouseMove:
        // Manhattan distance from the press: pressed at (100,100) and moved to (106,105) gives
        // 6+5=11 > 10, so the press stops counting.
        if (timer_->isActive() &&
            (static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - pressedAt_).manhattanLength() >
                kAllowableMovement) {
            timer_->stop();
        }
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::Hide:
        timer_->stop();
        break;
    case QEvent::ContextMenu:
        timer_->stop();
        recognize();
        // Returning true keeps the widget from also handling the menu event itself.
        return true;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace briarton
