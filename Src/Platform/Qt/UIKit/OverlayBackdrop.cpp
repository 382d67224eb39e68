#include "Platform/Qt/UIKit/OverlayBackdrop.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "Platform/Qt/UIKit/KeyboardCover.h"

namespace briarton::uikit {

OverlayBackdrop::OverlayBackdrop(QWidget* parent, const QColor& tint)
    : QWidget(parent), tint_(tint), keyboard_(new KeyboardCover(this)) {
    setAttribute(Qt::WA_NoMousePropagation);
    follow(parent);
}

void OverlayBackdrop::follow(QWidget* parent) {
    if (!parent) {
        resize(320, 568);
        return;
    }
    parent->installEventFilter(this);
    setGeometry(parent->rect());
}

void OverlayBackdrop::centre(QWidget* content) {
    content_ = content;
    bottom_ = false;
    placeContent();
}

void OverlayBackdrop::pinBottom(QWidget* content, int margin) {
    content_ = content;
    bottom_ = true;
    bottomMargin_ = margin;
    placeContent();
}

void OverlayBackdrop::showCovering(QWidget* host) {
    if (host && parentWidget() != host) {
        setParent(host);
        follow(host);
    }
    show();
    raise();
}

bool OverlayBackdrop::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
    }
    return QWidget::eventFilter(watched, event);
}

void OverlayBackdrop::resizeEvent(QResizeEvent*) { placeContent(); }

void OverlayBackdrop::giveBackFocus() { keyboard_->giveBackFocus(); }

void OverlayBackdrop::placeContent() {
    if (!content_) {
        return;
    }
    content_->adjustSize();
    const QSize size = content_->size();
    if (bottom_) {
        content_->setGeometry((width() - size.width()) / 2, height() - bottomMargin_ - size.height(), size.width(),
                              size.height());
    } else {
        content_->move((width() - size.width()) / 2, (height() - size.height()) / 2);
    }
}

void OverlayBackdrop::paintEvent(QPaintEvent*) {
    if (tint_.alpha() > 0) {
        QPainter(this).fillRect(rect(), tint_);
    }
}

void OverlayBackdrop::mousePressEvent(QMouseEvent* event) { event->accept(); }

void OverlayBackdrop::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (!content_ || !content_->geometry().contains(event->position().toPoint())) {
        emit tappedOutside();
    }
}

}  // namespace briarton::uikit
