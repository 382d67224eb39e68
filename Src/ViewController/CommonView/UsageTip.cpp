#include "ViewController/CommonView/UsageTip.h"

#include <QApplication>
#include <QKeyEvent>

namespace briarton {

namespace {

bool modifierAlone(const QKeyEvent* key) {
    switch (key->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
        return true;
    default:
        return false;
    }
}

}  // namespace

UsageTip::UsageTip(QWidget* host, QWidget* picture) : OverlayBackdrop(host, Qt::transparent) {
    setObjectName(QStringLiteral("usageTip"));
    picture->setParent(this);
    fill(picture);
    picture->show();
    showCovering(host);
}

void UsageTip::showEvent(QShowEvent* event) {
    OverlayBackdrop::showEvent(event);
    // Every tap and key of the application, Tab too, which the layer would keep to itself.
    qApp->installEventFilter(this);
}

void UsageTip::hideEvent(QHideEvent* event) {
    qApp->removeEventFilter(this);
    OverlayBackdrop::hideEvent(event);
}

bool UsageTip::eventFilter(QObject* watched, QEvent* event) {
    // A tap anywhere; a key where the keyboard's keys go while the tip shows (the layer holds the focus).
    const bool tap = event->type() == QEvent::MouseButtonPress;
    const bool key = event->type() == QEvent::KeyPress && !modifierAlone(static_cast<QKeyEvent*>(event)) &&
                     watched->isWidgetType() && (watched == this || isAncestorOf(static_cast<QWidget*>(watched)));
    if ((tap || key) && isVisible()) {
        hide();
        emit dismissed();
        return true;
    }
    return OverlayBackdrop::eventFilter(watched, event);
}

}  // namespace briarton
