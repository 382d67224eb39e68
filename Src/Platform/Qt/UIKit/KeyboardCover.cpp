#include "Platform/Qt/UIKit/KeyboardCover.h"

#include <QApplication>
#include <QEvent>

namespace briarton::uikit {

KeyboardCover::KeyboardCover(QWidget* layer) : QObject(layer), layer_(layer) {
    layer->installEventFilter(this);
    if (layer->isVisible()) {
        cover();
    }
}

void KeyboardCover::cover() {
    if (covering_) {
        return;
    }
    covering_ = true;
    // On the application, so that what Qt hands straight to a widget or a shortcut is seen first.
    qApp->installEventFilter(this);
    // The focus of the screens beneath comes onto the layer, where a blinking cursor or an input
    // method's pending text no longer waits under it; focus elsewhere (a screen presented above the
    // layer's host) stays where it is.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || covers(focus)) {
        focusReturn_.remember(layer_);
        layer_->setFocus(Qt::OtherFocusReason);
    }
}

void KeyboardCover::uncover() {
    if (!covering_) {
        return;
    }
    covering_ = false;
    qApp->removeEventFilter(this);
    // While the layer is still shown: hidden with the focus, it would pass it on as a Tab does.
    focusReturn_.giveBack(layer_);
}

bool KeyboardCover::covers(const QObject* target) const {
    const QWidget* host = layer_->parentWidget();
    if (!host || !target || !target->isWidgetType()) {
        return false;
    }
    const auto* widget = static_cast<const QWidget*>(target);
    return widget == host || host->isAncestorOf(widget);
}

bool KeyboardCover::blocksShortcut(const QObject* shortcut) const {
    const QObject* owner = shortcut->parent();
    while (owner && !owner->isWidgetType()) {
        owner = owner->parent();
    }
    // A shortcut of the window or the application answers the keys the focus gets: while the focus is
    // under the layer, the keys are the covered screens'.
    return covers(owner) || covers(QApplication::focusWidget());
}

bool KeyboardCover::eventFilter(QObject* watched, QEvent* event) {
    if (watched == layer_ && event->type() == QEvent::Show) {
        cover();
    } else if (watched == layer_ && event->type() == QEvent::Hide) {
        uncover();
    }
    if (!covering_) {
        return false;
    }
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:  // left unclaimed: the shortcut that follows is judged below
    case QEvent::InputMethod:
        return covers(watched);
    case QEvent::Shortcut:
        return blocksShortcut(watched);
    default:
        return false;
    }
}

}  // namespace briarton::uikit
