#include "Platform/Qt/UIKit/KeyboardCover.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QList>
#include <QShortcut>

namespace briarton::uikit {

namespace {

// The covers of the layers that show now, the latest last.
QList<KeyboardCover*>& showing() {
    static QList<KeyboardCover*> covers;
    return covers;
}

}  // namespace

KeyboardCover::KeyboardCover(QWidget* layer) : QObject(layer), layer_(layer) {
    layer->installEventFilter(this);
    if (layer->isVisible()) {
        cover();
    }
}

KeyboardCover::~KeyboardCover() { showing().removeOne(this); }

void KeyboardCover::cover() {
    if (covering_) {
        return;
    }
    covering_ = true;
    showing().append(this);
    // On the application, so that what Qt hands straight to a widget or a shortcut is seen first.
    qApp->installEventFilter(this);
    // The focus of the screens beneath comes onto the layer, where a blinking cursor or an input
    // method's pending text no longer waits under it; focus elsewhere (a screen presented above the
    // layer's host) stays where it is.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || covers(focus)) {
        takeFocus(true);
    }
}

void KeyboardCover::takeFocus(bool rememberFocus) {
    if (rememberFocus) {
        focusReturn_.remember(layer_);
    }
    layer_->setFocus(Qt::OtherFocusReason);
}

void KeyboardCover::uncover() {
    if (!covering_) {
        return;
    }
    covering_ = false;
    showing().removeOne(this);
    qApp->removeEventFilter(this);
    for (KeyboardCover* later : showing()) {
        later->focusReturn_.handOver(layer_, focusReturn_);
    }
    // While the layer is still shown: hidden with the focus, it would pass it on as a Tab does.
    giveBackFocus();
}

void KeyboardCover::giveBackFocus() {
    givingBack_ = true;
    focusReturn_.giveBack(layer_);
    givingBack_ = false;
}

bool KeyboardCover::covers(const QObject* target) const {
    const QWidget* host = layer_->parentWidget();
    if (!host || !target || !target->isWidgetType() || within(target)) {
        return false;
    }
    const auto* widget = static_cast<const QWidget*>(target);
    if (widget != host && !host->isAncestorOf(widget)) {
        return false;
    }
    // A layer that came later over the same part (an alert over a picker) answers for its own widgets.
    const QList<KeyboardCover*>& covers = showing();
    for (qsizetype later = covers.indexOf(this) + 1; later < covers.size(); ++later) {
        if (covers.at(later)->within(target)) {
            return false;
        }
    }
    return true;
}

bool KeyboardCover::within(const QObject* target) const {
    if (!target || !target->isWidgetType()) {
        return false;
    }
    const auto* widget = static_cast<const QWidget*>(target);
    return widget == layer_ || layer_->isAncestorOf(widget);
}

// Tab and Shift+Tab inside the layer, as Qt would take them but kept to the layer's widgets: from
// the last of them Tab goes round to the first, and with none the focus stays where it is. Left to
// Qt, the next widget of the window's focus chain is a field of the covered screen.
bool KeyboardCover::tabsWithin(QObject* target, const QKeyEvent* key) {
    if (!within(target) || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        return false;
    }
    const bool backward =
        key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
    if (!backward && key->key() != Qt::Key_Tab) {
        return false;
    }
    QWidget* from = QApplication::focusWidget();
    if (!within(from)) {
        from = layer_;
    }
    for (QWidget* next = backward ? from->previousInFocusChain() : from->nextInFocusChain(); next && next != from;
         next = backward ? next->previousInFocusChain() : next->nextInFocusChain()) {
        if (next != layer_ && within(next) && (next->focusPolicy() & Qt::TabFocus) && !next->focusProxy() &&
            next->isVisible() && next->isEnabled()) {
            next->setFocus(backward ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            break;
        }
    }
    return true;
}

bool KeyboardCover::blocksShortcut(const QObject* shortcut) const {
    const auto* ofShortcut = qobject_cast<const QShortcut*>(shortcut);
    const auto* ofAction = qobject_cast<const QAction*>(shortcut);
    if ((ofShortcut && ofShortcut->context() == Qt::ApplicationShortcut) ||
        (ofAction && ofAction->shortcutContext() == Qt::ApplicationShortcut)) {
        return false;
    }
    const QObject* owner = shortcut->parent();
    while (owner && !owner->isWidgetType()) {
        owner = owner->parent();
    }
    // A shortcut of the window or the application answers the keys the focus gets: while the focus is
    // under the layer or on it, the keys are the covered screens'.
    const QWidget* focus = QApplication::focusWidget();
    return covers(owner) || covers(focus) || within(focus);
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
        return tabsWithin(watched, static_cast<QKeyEvent*>(event)) || covers(watched);
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:  // left unclaimed: the shortcut that follows is judged below
    case QEvent::InputMethod:
        return covers(watched);
    case QEvent::Shortcut:
        return blocksShortcut(watched);
    case QEvent::FocusIn:
        // The focus came under the layer after all: given back there by a layer that went, it comes
        // onto the layer, which gives it back to that widget when it goes; passed on from the layer as
        // Tab passes it (by an arrow key on a button of the layer), it comes back onto the layer, which
        // still gives it back to where it was before.
        if (!givingBack_ && covers(watched)) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            takeFocus(reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason);
            return true;
        }
        return false;
    default:
        return false;
    }
}

}  // namespace briarton::uikit
