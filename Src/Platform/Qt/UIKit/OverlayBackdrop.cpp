/*
 * Covers its parent with a tinted layer that swallows mouse presses, answers dialog keys and lays
 * out one content widget. An event filter on the parent keeps the layer's geometry equal to the
 * parent's rect. A filter on the content hides the layer when the content is hidden, and
 * childEvent deletes the layer when the content leaves it. hold records the content and its
 * placement, and placeContent applies them on every hold and every resize.
 */
#include "Platform/Qt/UIKit/OverlayBackdrop.h"

#include <QAbstractButton>
#include <QChildEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "Platform/Qt/UIKit/FocusedButton.h"
#include "Platform/Qt/UIKit/KeyboardCover.h"

namespace briarton::uikit {

OverlayBackdrop::OverlayBackdrop(QWidget* parent, const QColor& tint)
    : QWidget(parent), tint_(tint), keyboard_(new KeyboardCover(this)) {
    // Mouse events that the layer does not accept stop here instead of reaching the covered
    // screen.
    setAttribute(Qt::WA_NoMousePropagation);
    follow(parent);
}

void OverlayBackdrop::follow(QWidget* parent) {
    if (!parent) {
        // Without a parent it takes a fixed 320 by 568 size and watches nothing.
        resize(320, 568);
        return;
    }
    parent->installEventFilter(this);
    setGeometry(parent->rect());
}

void OverlayBackdrop::centre(QWidget* content) { hold(content, Place::Centre); }

void OverlayBackdrop::pinBottom(QWidget* content, int margin) {
    bottomMargin_ = margin;
    hold(content, Place::Bottom);
}

void OverlayBackdrop::fill(QWidget* content, int top) {
    fillTop_ = top;
    hold(content, Place::Fill);
}

// Only the previous content's filter is removed. held_ is set beside content_ because the QPointer
// reads null once the content's destruction begins, while childEvent must still recognise the
// leaving child.
void OverlayBackdrop::hold(QWidget* content, Place place) {
    if (content_ && content_ != content) {
        content_->removeEventFilter(this);
    }
    content_ = content;
    held_ = content;
    place_ = place;
    if (content) {
        content->installEventFilter(this);
    }
    placeContent();
}

void OverlayBackdrop::showCovering(QWidget* host) {
    // It reparents only to a different host, so a repeated call just shows and raises it again,
    // above siblings added since.
    if (host && parentWidget() != host) {
        setParent(host);
        follow(host);
    }
    show();
    raise();
}

void OverlayBackdrop::setCancelButton(QAbstractButton* button) { cancel_ = button; }

void OverlayBackdrop::setDefaultButton(QAbstractButton* button) { default_ = button; }

bool OverlayBackdrop::eventFilter(QObject* watched, QEvent* event) {
    // Only the current parent's resizes are followed.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    // Hidden on its own, not with the layer: the layer goes with it. Here, before Qt passes the focus
    // of the hidden content on to the next widget of the window, a field of the covered screen.
    if (watched == content_ && event->type() == QEvent::Hide && content_->isHidden() && isVisible()) {
        // isHidden is true only when the content itself was hidden, not when the layer or an
        // ancestor hid it, so hiding the layer does not come back here.
        hide();
    }
    return QWidget::eventFilter(watched, event);
}

void OverlayBackdrop::childEvent(QChildEvent* event) {
    QWidget::childEvent(event);
    // The held child leaving, by deletion or by a new parent, hides the layer and schedules its
    // deletion. held_ is cleared first, so a second removal event does nothing.
    if (event->removed() && held_ && event->child() == held_) {
        held_ = nullptr;
        hide();
        deleteLater();
    }
}

QAbstractButton* OverlayBackdrop::buttonFor(const QKeyEvent* key) const {
    // A button counts only while it exists, is visible and is enabled.
    const auto usable = [](QAbstractButton* button) { return button && button->isVisible() && button->isEnabled(); };
    // Escape maps only to the cancel button and returns nullptr when that button is not usable.
    if (key->matches(QKeySequence::Cancel)) {
        return usable(cancel_) ? cancel_.data() : nullptr;
    }
    // Taken as QDialog takes them: Return and Enter without a modifier but the keypad's.
    const bool plain = !key->modifiers() || (key->modifiers() == Qt::KeypadModifier && key->key() == Qt::Key_Enter);
    // For example, Shift+Return is not plain and gets nullptr, while keypad Enter with only
    // KeypadModifier is.
    if (!plain || (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)) {
        return nullptr;
    }
    // A focused button takes the key even when it is unusable, and then the default button is not
    // tried.
    if (QAbstractButton* focused = focusedButtonIn(this)) {
        return usable(focused) ? focused : nullptr;
    }
    // The default button also needs part of it on screen: one scrolled out of view gives nullptr.
    return usable(default_) && !default_->visibleRegion().isEmpty() ? default_.data() : nullptr;
}

bool OverlayBackdrop::event(QEvent* event) {
    // The keys it answers are its own before a shortcut of the window (an Escape) takes them.
    if (event->type() == QEvent::ShortcutOverride && buttonFor(static_cast<QKeyEvent*>(event))) {
        // Accepting the override stops the window's shortcut, so the key arrives as a key press
        // instead.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void OverlayBackdrop::keyPressEvent(QKeyEvent* event) {
    if (QAbstractButton* button = buttonFor(event)) {
        button->click();
        return;
    }
    event->ignore();
}

void OverlayBackdrop::resizeEvent(QResizeEvent*) { placeContent(); }

// The focus is restored by the KeyboardCover made in the constructor.
void OverlayBackdrop::giveBackFocus() { keyboard_->giveBackFocus(); }

void OverlayBackdrop::placeContent() {
    if (!content_) {
        return;
    }
    if (place_ == Place::Fill) {
        content_->setGeometry(rect().adjusted(0, fillTop_, 0, 0));
        return;
    }
    // Centre and bottom placement use the content's size hint, while Fill sets the size from the
    // layer. For example, a width of 320 and content 200 wide give x 60. A height of 568, margin
    // 10 and content 100 high give y 458.
    content_->adjustSize();
    const QSize size = content_->size();
    if (place_ == Place::Bottom) {
        content_->setGeometry((width() - size.width()) / 2, height() - bottomMargin_ - size.height(), size.width(),
                              size.height());
    } else {
        content_->move((width() - size.width()) / 2, (height() - size.height()) / 2);
    }
}

void OverlayBackdrop::paintEvent(QPaintEvent*) {
    // A fully transparent tint paints nothing, but the layer still takes every touch.
    if (tint_.alpha() > 0) {
        QPainter(this).fillRect(rect(), tint_);
    }
}

// The press is accepted so that the release comes to this widget too.
void OverlayBackdrop::mousePressEvent(QMouseEvent* event) { event->accept(); }

void OverlayBackdrop::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // The content's geometry is in the layer's coordinates, being its child. With no content,
    // every release counts as a tap outside.
    if (!content_ || !content_->geometry().contains(event->position().toPoint())) {
        emit tappedOutside();
    }
}

}  // namespace briarton::uikit
